// The shared block as a named section backed by the paging file.
#include <windows.h>

#include <string>

#include "platform/shared_memory.h"

namespace lumio {

// What one opening of the block holds. Each member may be null, and closeSharedBlock releases just
// those that are set.
class SharedBlockMapping {
public:
    HANDLE section = nullptr;
    HANDLE newFrameEvent = nullptr;
    uint8_t* view = nullptr;
};

// One section per logon session: a name without a "Global\\" prefix lives in
// the session's own namespace.
std::string sharedBlockWhere() { return std::string(kSharedBlockName); }

SharedBlockPtr openSharedBlock(SharedBlockRefusal* why) {
    auto refuse = [why](SharedBlockRefusal r) {
        if (why) *why = r;
        return SharedBlockPtr{};
    };
    const std::string name(kSharedBlockName);
    HANDLE section = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        static_cast<DWORD>(kSharedBlockSize), name.c_str());
    if (!section) return refuse(SharedBlockRefusal::Unavailable);
    // Read before another call can replace the thread's last error: CreateFileMappingA also
    // succeeds on a section that is already there, and this code tells the two cases apart.
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    // Length 0 maps the whole section, so the check below measures what really exists and not the
    // size asked for above.
    void* view = MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (!view) {
        CloseHandle(section);
        return refuse(SharedBlockRefusal::Unavailable);
    }
    // A section created by someone else may be smaller than ours: never touch
    // bytes the view does not have.
    MEMORY_BASIC_INFORMATION info{};
    if (VirtualQuery(view, &info, sizeof info) < sizeof info || info.RegionSize < kSharedBlockSize) {
        UnmapViewOfFile(view);
        CloseHandle(section);
        return refuse(SharedBlockRefusal::Incompatible);
    }
    SharedBlockPtr block(new SharedBlockMapping);
    block->section = section;
    block->view = static_cast<uint8_t*>(view);
    if (!prepareSharedBlock(sharedBlockView(*block), existed, productVersion()))
        return refuse(SharedBlockRefusal::Incompatible);
    const std::string eventName(kNewFrameEventName);
    // Auto-reset and initially unset: a signal releases one waiter, or stays until the next wait
    // if nobody is waiting. Failure here does not refuse the block; waitForNewFrame then answers
    // from the counter alone.
    block->newFrameEvent = CreateEventA(nullptr, FALSE, FALSE, eventName.c_str());
    if (why) *why = SharedBlockRefusal::None;
    return block;
}

void closeSharedBlock(SharedBlockMapping* block) {
    if (!block) return;
    if (block->newFrameEvent) CloseHandle(block->newFrameEvent);
    if (block->view) UnmapViewOfFile(block->view);
    if (block->section) CloseHandle(block->section);
    delete block;
}

SharedBlock sharedBlockView(SharedBlockMapping& block) { return SharedBlock(block.view); }

void signalNewFrame(SharedBlockMapping& block) {
    if (block.newFrameEvent) SetEvent(block.newFrameEvent);
}

// The counter decides and the event only cuts the wait short, so a wake without a new frame goes
// round again with the time left. The unsigned subtraction survives the tick count's wrap: from
// 0xFFFFFFF0 to 0x10 is 32 ms. A timeout of 0 checks the counter once.
bool waitForNewFrame(SharedBlockMapping& block, uint32_t seen, uint32_t timeoutMs) {
    const SharedBlock view = sharedBlockView(block);
    const DWORD start = GetTickCount();
    for (;;) {
        if (view.newFrameCounter() != seen) return true;
        const DWORD spent = GetTickCount() - start;
        if (spent >= timeoutMs || !block.newFrameEvent) return false;
        WaitForSingleObject(block.newFrameEvent, timeoutMs - spent);
    }
}

} // namespace lumio
