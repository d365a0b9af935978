/*
 * Runs the Windows common dialogs for choosing files and hands the answer back through the
 * caller's path, which stays unchanged on a cancel. FileDialog prepares the dialog structure and
 * owns the memory it points to; chooseBitmapFile() and chooseFile() add their flags, run the
 * dialog and read the buffer. For bitmaps, previewHook() also loads the selected file into the
 * global g_preview, paints it into the dialog and releases it when the dialog ends.
 */
#include "apps/lumio-scr/pages/file_dialogs.h"

#include <commdlg.h>

#include <optional>
#include <vector>

#include "images/dib.h"
#include "images/file_dialogs.h"
#include "images/filter_import.h"
#include "platform/settings_store.h"
#include "resources/resource_ids.h"

namespace lumio::scr {

namespace {

// The dialog is told this length, while the buffer has one byte more, so the last byte stays NUL.
constexpr std::size_t kFileBuffer = 65531;

std::string windowsFolder() {
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, MAX_PATH);
    return folder;
}

// Relies on the dialog making the folder of the chosen file the current directory, so it must run
// right after a confirmed dialog and without OFN_NOCHANGEDIR.
void rememberFolder() {
    char folder[MAX_PATH] = {};
    if (GetCurrentDirectoryA(MAX_PATH, folder)) fileDialogMemory().confirmed(folder);
}

// The buffer up to its double NUL (a multiple selection) or its first.
std::string answerOf(const std::vector<char>& buffer) {
    // For the folder C:\A with the files a and b, the buffer holds C:\A, NUL, a, NUL, b and two
    // NULs; the loop stops at 8, and the string keeps the single NULs inside as separators.
    std::size_t end = 0;
    while (end + 1 < buffer.size() && !(buffer[end] == '\0' && buffer[end + 1] == '\0')) ++end;
    return std::string(buffer.data(), end);
}

// The "Open Bitmap" dialog's preview: a DIB from a graphics filter, or a BMP.
struct Preview {
    // One block of header, colour table and pixels. previewFile() fills either this or bitmap, not
    // both.
    std::optional<std::vector<uint8_t>> dib;
    HBITMAP bitmap = nullptr;

    void clear() {
        dib.reset();
        if (bitmap) DeleteObject(bitmap);
        bitmap = nullptr;
    }

    // Stretches the picture over the whole area, without keeping its proportions. With no picture,
    // or when drawing fails, the area turns black.
    void paint(HWND area) const {
        RECT r{};
        GetClientRect(area, &r);
        HDC dc = GetDC(area);
        SetStretchBltMode(dc, HALFTONE);
        bool drawn = false;
        if (dib && dib->size() >= 40 && packedDibHeaderSize(*dib) >= 40) {
            const auto* info = reinterpret_cast<const BITMAPINFO*>(dib->data());
            const BITMAPINFOHEADER& h = info->bmiHeader;
            // Without a stated count, a palette picture has a full table: 8 bits give 256 entries,
            // 24 bits give none.
            std::size_t colours = h.biClrUsed ? h.biClrUsed : (h.biBitCount <= 8 ? (1u << h.biBitCount) : 0u);
            // After a 40-byte header, BI_BITFIELDS puts three colour masks where the table would
            // be; larger headers hold the masks themselves.
            if (h.biCompression == BI_BITFIELDS && h.biSize == 40) colours = 3;
            // The pixels follow header and table: 40 + 256 * 4 = 1064 for 8 bits, 40 + 3 * 4 = 52
            // with masks.
            const std::size_t bits = h.biSize + colours * 4;
            if (bits < dib->size())
                drawn = StretchDIBits(dc, 0, 0, r.right, r.bottom, 0, 0, h.biWidth, std::abs(h.biHeight),
                                      dib->data() + bits, info, DIB_RGB_COLORS, SRCCOPY) != 0;
        } else if (bitmap) {
            BITMAP b{};
            GetObjectA(bitmap, sizeof b, &b);
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, bitmap);
            drawn = StretchBlt(dc, 0, 0, r.right, r.bottom, memory, 0, 0, b.bmWidth, b.bmHeight, SRCCOPY) != 0;
            // The bitmap must leave the memory DC, as a bitmap still selected into a DC cannot be
            // deleted by clear().
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        if (!drawn) FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(area, dc);
    }
};
Preview g_preview;

// Tries the graphics filters first; a missing result or one with too short a header falls through
// to loading the file as a BMP.
void previewFile(HWND hook, const std::string& path) {
    g_preview.clear();
    HWND info = GetDlgItem(hook, IDC_OPEN_INFO);
    if ((g_preview.dib = ImportWithFilter(path)) && packedDibHeaderSize(*g_preview.dib) >= 40) {
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(g_preview.dib->data());
        SetWindowTextA(info, imageInfoText(static_cast<uint32_t>(h->biWidth), static_cast<uint32_t>(std::abs(h->biHeight)),
                                           static_cast<uint32_t>(h->biBitCount * h->biPlanes))
                                 .c_str());
    } else {
        g_preview.dib.reset();
        // LR_CREATEDIBSECTION keeps the file's own colour format, so the depth shown below is the
        // file's and not the screen's.
        g_preview.bitmap = static_cast<HBITMAP>(
            LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        BITMAP b{};
        if (g_preview.bitmap && GetObjectA(g_preview.bitmap, sizeof b, &b))
            SetWindowTextA(info, imageInfoText(static_cast<uint32_t>(b.bmWidth), static_cast<uint32_t>(b.bmHeight),
                                               static_cast<uint32_t>(b.bmBitsPixel * b.bmPlanes))
                                     .c_str());
    }
    g_preview.paint(GetDlgItem(hook, IDC_OPEN_PREVIEW));
}

// The hook window is a child of the real dialog, which is why the font and the file path are asked
// of GetParent(hook).
UINT_PTR CALLBACK previewHook(HWND hook, UINT msg, WPARAM, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG:
        g_preview.clear();
        SetDlgItemTextA(hook, IDC_OPEN_INFO, "");
        SendDlgItemMessageA(hook, IDC_OPEN_INFO, WM_SETFONT, SendMessageA(GetParent(hook), WM_GETFONT, 0, 0), FALSE);
        return TRUE;
    case WM_NOTIFY:
        if (reinterpret_cast<const NMHDR*>(lp)->code == CDN_SELCHANGE) {
            char path[MAX_PATH] = {};
            if (SendMessageA(GetParent(hook), CDM_GETFILEPATH, MAX_PATH, reinterpret_cast<LPARAM>(path)) > 0)
                previewFile(hook, path);
        }
        return FALSE;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lp) != GetDlgItem(hook, IDC_OPEN_PREVIEW)) return FALSE;
        // The picture is painted when the control asks for its colours; the null brush then keeps
        // the control's background from covering it.
        g_preview.paint(GetDlgItem(hook, IDC_OPEN_PREVIEW));
        return reinterpret_cast<UINT_PTR>(GetStockObject(NULL_BRUSH));
    case WM_DESTROY:
        g_preview.clear();
        return FALSE;
    default:
        return FALSE;
    }
}

// What both dialogs share: where they start, the file buffer (the initial
// name in it), the filter list, and the folder remembered on confirmation.
struct FileDialog {
    FileDialog(HWND owner, const std::string& initialName, std::string_view filterList)
        : start(fileDialogMemory().start(initialName, windowsFolder())), buffer(kFileBuffer + 1, '\0'),
          filters(dialogFilterText(filterList)) {
        // The copy writes no NUL; the zero-filled buffer supplies it.
        start.fileName.copy(buffer.data(), std::min(start.fileName.size(), kFileBuffer));
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner;
        ofn.lpstrFilter = filters.c_str();
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = buffer.data();
        ofn.nMaxFile = static_cast<DWORD>(kFileBuffer);
        ofn.lpstrInitialDir = start.folder.c_str();
    }
    // ofn points into buffer, filters and start, so a copy would still point at the members of its
    // source.
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    bool confirmed(BOOL ok) {
        if (!ok) {
            CommDlgExtendedError(); // asked for and let go, as a cancel is no error
            return false;
        }
        rememberFolder();
        return true;
    }

    FileDialogMemory::Start start;
    std::vector<char> buffer;
    std::string filters;
    OPENFILENAMEA ofn{};
};

} // namespace

bool chooseBitmapFile(HWND owner, std::string& path) {
    FileDialog dialog(owner, path, bitmapFilterList(importFilterExtensions(systemSettingsStore())));
    dialog.ofn.hInstance = GetModuleHandleA(nullptr);
    dialog.ofn.lpstrTitle = kOpenBitmapTitle.data();
    dialog.ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                       OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    dialog.ofn.lpfnHook = previewHook;
    dialog.ofn.lpTemplateName = "DLGBITMAPPREVIEW";
    if (!dialog.confirmed(GetOpenFileNameA(&dialog.ofn))) return false;
    // One file is chosen here, so the path ends at the first NUL.
    path = dialog.buffer.data();
    return true;
}

bool chooseFile(HWND owner, std::string& path, std::string_view pattern, bool save) {
    FileDialog dialog(owner, path, plainFilterList(pattern));
    // Must live until the dialog returns, because lpstrDefExt points into it.
    const std::string extension(defaultExtension(pattern));
    dialog.ofn.lpstrDefExt = extension.c_str();
    dialog.ofn.Flags = save ? OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_SHOWHELP
                            : OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_SHOWHELP;
    if (!dialog.confirmed(save ? GetSaveFileNameA(&dialog.ofn) : GetOpenFileNameA(&dialog.ofn))) return false;
    path = answerOf(dialog.buffer);
    return true;
}

} // namespace lumio::scr
