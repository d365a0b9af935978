// The "Edit Displays" page over config::EditDisplaysPage: the display list,
// Save, Save As, "Clear" and "Interactive..." above; the display's tree at
// the left (Delete removes a module, the right button or "Menu..." opens the
// display menu); the panel of the selected item at the right, made from
// config's panel models.
#include <imgui.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apps/lumio/settings/control_row.h"
#include "apps/lumio/settings/page_views.h"
#include "apps/lumio/settings/preview_pane.h"
#include "apps/lumio/settings/ui.h"
#include "config/custom_palette_panel.h"
#include "config/edit_displays_page.h"
#include "config/module_panel.h"
#include "config/sequencer_panel.h"
#include "config/standard_palette_panel.h"
#include "framework/module.h"
#include "platform/files.h"
#include "store/settings.h"

namespace lumio::app {

namespace {

constexpr float kTreeWidth = 190;
// The index in these two tables is the number the panel models take: a click on "Coarse" sends
// effect 3, and "All" is channel 3. Reordering the names would change what the buttons do. The
// custom palette panel uses just the first three channels.
constexpr std::array<const char*, 7> kEffectNames = {"Ramp", "Fade", "Smooth", "Coarse", "Blackout", "Random", "Custom"};
constexpr std::array<const char*, 4> kChannelNames = {"Red", "Green", "Blue", "All"};

// Drops every ampersand, the menu texts' shortcut marks, which ImGui would otherwise show as plain
// characters.
std::string withoutAmpersand(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '&') out += c;
    return out;
}

// Keeps one selected tree item and at most one open panel model for it. Panels hold references to
// the session, the timers and in some cases a module of the display, so the panel is closed before
// the display is switched, saved, imported or deleted, or a module is removed. A change of the
// tree's revision is the signal to open the panel again.
class EditDisplaysView final : public PageView {
public:
    explicit EditDisplaysView(config::ConfigSession& session) : session_(session), model_(session, updateTimer_) {
        model_.init();
        // Item 0 is the root; it can be selected only after init() because openPanel reads the
        // model's tree.
        select(0);
    }
    ~EditDisplaysView() override {
        // The panel goes before the model is told of the end, since a panel may still refer to a
        // module the model handed out.
        closePanel();
        model_.destroyed();
    }

    const char* title() const override { return "Edit Displays"; }
    void enter() override {
        if (model_.setActive()) select(0);
    }
    void leave() override {
        model_.killActive();
        // The sequencer panel stays open while another page is shown; it is only told that it is
        // no longer active.
        if (sequencer_) sequencer_->deactivated();
    }
    void activated() override { model_.activated(); }
    bool mayApply() override { return model_.mayApply(); }
    void apply() override { closePanel(); }
    uint32_t serveTimers() override {
        uint32_t next = 0;
        serveTimer(updateTimer_, next, [&] { session_.previewUpdates().timerFired(); });
        serveTimer(quickTimer_, next, [&] {
            // The quick timer serves the sequencer panel alone, so if it is due with no such panel
            // open, it is stopped instead of left to fire again.
            if (sequencer_) sequencer_->quickPreviewTimer();
            else quickTimer_.stop();
        });
        return next;
    }

    void draw() override {
        drawTopRow();
        // Compared after the top row and before the tree and the panel are drawn, so a panel
        // opened for an earlier tree is replaced before it can be drawn against the new one.
        if (shownTree_ != model_.tree().revision) reopenPanel();
        ImGui::BeginChild("##tree", ImVec2(ui::px(kTreeWidth), 0), true);
        drawTree();
        ImGui::EndChild();
        ImGui::SameLine();
        ImGui::BeginChild("##panel", ImVec2(0, 0), true);
        drawPanel();
        ImGui::EndChild();
        drawDisplayMenu();
        drawNameQuestion();
    }

private:
    // ---- the top row
    void drawTopRow() {
        ImGui::TextUnformatted("Display:");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(ui::px(240));
        const config::DisplayList& list = session_.displays();
        const std::string shown(list.selected());
        if (ImGui::BeginCombo("##display", shown.c_str())) {
            for (const std::string& name : list.names()) {
                if (ImGui::Selectable(name.c_str(), name == list.selected()) && name != list.selected()) {
                    // Put off until drawing is done with the list and the panel. The name is
                    // captured by value, and the order matters: close the old display's panel,
                    // switch, then select the root of the new tree.
                    ui::later([this, name] {
                        closePanel();
                        model_.chooseDisplay(name);
                        select(0);
                    });
                }
                ui::record("display:" + name);
            }
            ImGui::EndCombo();
        }
        ui::record("display list");
        ImGui::SameLine();
        if (ui::button("Save", model_.saveEnabled())) {
            ui::later([this] {
                // Keeps the selected item's text first, so that reopenPanel can look for the same
                // item if saving gives the tree a new revision.
                closePanelKeepingSelection();
                model_.save();
            });
        }
        ImGui::SameLine();
        if (ui::button("Save As...")) askName(NameQuestion::SaveAs);
        ImGui::SameLine();
        bool clear = model_.clearFirst();
        if (ui::checkBox("Clear", clear)) model_.setClearFirst(clear);
        ImGui::SameLine();
        if (ui::button("Interactive...")) model_.toggleInteractivePreview();
    }

    // ---- the tree
    void drawTree() {
        const config::DisplayTree& tree = model_.tree();
        drawItems(tree, -1);
        // Only sets a flag. ImGui ties a popup to the window and ID scope it is opened in, and
        // this runs inside the "##tree" child while the menu is drawn outside it.
        if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Right)) openMenu_ = true;
    }

    // The tree is a flat list in which each item names its parent by index, with -1 for the top
    // level. Each call draws the children of one parent in list order and calls itself for those
    // that have children and are open.
    void drawItems(const config::DisplayTree& tree, int parent) {
        for (std::size_t i = 0; i < tree.items.size(); ++i) {
            const config::TreeItem& item = tree.items[i];
            if (item.parent != parent) continue;
            bool hasChildren = false;
            for (const config::TreeItem& other : tree.items) hasChildren = hasChildren || other.parent == static_cast<int>(i);
            ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_DefaultOpen | ImGuiTreeNodeFlags_OpenOnArrow |
                                       ImGuiTreeNodeFlags_SpanAvailWidth;
            // A leaf pushes nothing on ImGui's tree stack, which is why TreePop below is called
            // only for an open item with children. The two conditions must stay in step.
            if (!hasChildren) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
            if (static_cast<int>(i) == selected_) flags |= ImGuiTreeNodeFlags_Selected;
            // The index makes the ID, so items with equal texts stay apart; adding 1 keeps item 0
            // from becoming a null pointer.
            const bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(i + 1), flags, "%s", item.text.c_str());
            ui::record("tree:" + item.text);
            // A click selects even the item already selected, which builds its panel anew. Space
            // works on the focused item only when it is not yet selected.
            if (ImGui::IsItemClicked() || (ImGui::IsItemFocused() && static_cast<int>(i) != selected_ &&
                                           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Space))))
                select(static_cast<int>(i));
            if (ImGui::IsItemFocused() && item.tag == config::TreeTag::Module &&
                ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Delete))) {
                // Copied because item points into the tree that the removal is about to change.
                // For the same reason this level stops drawing right after it, with the "modules"
                // item selected in place of the removed one.
                const std::string name = item.text;
                closePanel();
                model_.removeModule(name);
                select(model_.tree().find(config::TreeTag::Modules));
                return;
            }
            if (hasChildren && open) {
                drawItems(tree, static_cast<int>(i));
                ImGui::TreePop();
            }
        }
    }

    // ---- the panels
    void select(int item) {
        closePanel();
        selected_ = item;
        openPanel();
    }

    void closePanelKeepingSelection() {
        selectedName_ = selectedText();
        closePanel();
    }

    std::string selectedText() const {
        const auto& items = model_.tree().items;
        return selected_ >= 0 && static_cast<std::size_t>(selected_) < items.size() ? items[selected_].text : "";
    }

    // The tree was built again: the same item, when it is still there, else the root.
    void reopenPanel() {
        // A name kept before a save wins; otherwise the text now standing at the old index is
        // used. A module is then sought by name and any other item by its tag, so when several
        // modules are listed the right one is found even after they have changed places.
        const std::string name = selectedName_.empty() ? selectedText() : selectedName_;
        const config::TreeTag tag = selected_ >= 0 && static_cast<std::size_t>(selected_) < model_.tree().items.size()
                                        ? model_.tree().items[selected_].tag
                                        : config::TreeTag::Root;
        selectedName_.clear();
        int again = tag == config::TreeTag::Module ? model_.tree().findModule(name) : model_.tree().find(tag);
        // A search that finds nothing gives a negative index, and the root is selected instead.
        // Selecting also stores the new revision, which ends the mismatch that draw() tests for.
        select(again < 0 ? 0 : again);
    }

    void closePanel() {
        module_.reset();
        palette_.reset();
        sequencer_.reset();
        custom_.reset();
        // The sequencer panel was given this timer, so it must not run on after the panel is gone.
        quickTimer_.stop();
    }

    void openPanel() {
        // Stored before the early return below: a selection outside the tree opens no panel, but
        // must not make draw() try again every frame either.
        shownTree_ = model_.tree().revision;
        const auto& items = model_.tree().items;
        if (selected_ < 0 || static_cast<std::size_t>(selected_) >= items.size()) return;
        const config::TreeItem& item = items[static_cast<std::size_t>(selected_)];
        switch (config::panelFor(item)) {
        case config::PanelKind::Module:
        case config::PanelKind::Bitmap:
            // A bitmap module shares the module panel, which adds its path field when isBitmap()
            // is true. If the model does not find the module, no panel is opened and drawPanel
            // shows its general text.
            if (ModuleContext* m = model_.findModule(item.text))
                module_ = std::make_unique<config::ModulePanel>(session_, updateTimer_, *m, model_.modulePage(*m));
            break;
        case config::PanelKind::Sequencer:
            sequencer_ = std::make_unique<config::SequencerPanel>(session_, updateTimer_, quickTimer_, kPanePlace);
            break;
        case config::PanelKind::CustomPalette:
            custom_ = std::make_unique<config::CustomPalettePanel>(session_, updateTimer_, model_.paletteEdit());
            break;
        case config::PanelKind::StandardPalette:
            palette_ = std::make_unique<config::StandardPalettePanel>(session_, updateTimer_, model_.paletteChannel());
            break;
        // The remaining kinds have no model of their own; drawPanel writes their text and buttons
        // directly.
        default:
            break;
        }
    }

    void drawPanel() {
        if (module_) return drawModulePanel(*module_);
        if (palette_) return drawPalettePanel(*palette_);
        if (sequencer_) return drawSequencerPanel(*sequencer_);
        if (custom_) return drawCustomPanel(*custom_);
        const auto& items = model_.tree().items;
        if (selected_ < 0 || static_cast<std::size_t>(selected_) >= items.size()) return;
        const config::PanelKind kind = config::panelFor(items[static_cast<std::size_t>(selected_)]);
        // Reached when no panel is open. The last text stands for every kind other than the two
        // tested, not for the modules item alone.
        ui::statusText(kind == config::PanelKind::RootInfo      ? "The display: its palette and its modules."
                       : kind == config::PanelKind::PaletteInfo ? "The display's palette: the standard settings per "
                                                                  "colour channel, and the custom colours."
                                                                : "The display's modules, drawn in kind order.");
        ImGui::Spacing();
        if (ui::button("Menu...")) openMenu_ = true;
        ImGui::SameLine();
        if (ui::button("Test All Settings")) model_.testAll();
        ImGui::SameLine();
        if (ui::button("Help")) session_.openHelpTopic(config::overviewHelpCode(kind));
    }

    void drawModulePanel(config::ModulePanel& panel) {
        ui::heading(panel.groupText().c_str());
        // Holds an entry for every slot, filled from the controls before any row is drawn, because
        // slidersMoved takes the whole set: slots on a page not shown keep their values. Slot
        // numbers index it directly and so must stay below 32.
        std::vector<config::SliderPositions> positions(32);
        for (int slot : panel.slots()) {
            const ControlSlot& c = panel.control(slot);
            positions[static_cast<std::size_t>(slot)] = {c.value, c.rangeLo, c.rangeHi};
        }
        bool slid = false;
        for (int slot : panel.slots()) {
            if (!panel.onShownPage(slot)) continue;
            const ControlSlot& c = panel.control(slot);
            const RowEvents e = controlRow(c.nameText(), {c.source, c.value, c.rangeLo, c.rangeHi, c.sense}, c.absMin,
                                           c.absMax, c.modulatable != 0);
            if (e.slid) {
                positions[static_cast<std::size_t>(slot)] = e.positions;
                slid = true;
            }
            if (e.sourceChosen) panel.setSource(slot, e.source);
            if (e.senseDelta) panel.senseDelta(slot, e.senseDelta);
        }
        // Sent once after all rows, with the moved row's new positions among the others' current
        // ones, while source and sense changes are passed on at their own row.
        if (slid) panel.slidersMoved(positions);
        if (panel.pagingShown()) {
            if (ui::button("<")) panel.pageDelta(1);
            ImGui::SameLine();
            ImGui::TextUnformatted(panel.pageText().c_str());
            ui::record("page text");
            ImGui::SameLine();
            if (ui::button(">")) panel.pageDelta(-1);
        }
        if (panel.isBitmap()) {
            std::array<char, 260> path{};
            const std::string_view now = panel.imagePath();
            // The buffer is zero-filled and takes at most 259 characters, so a null always ends
            // it; a longer path is shown cut.
            now.copy(path.data(), std::min(now.size(), path.size() - 1));
            ImGui::SetNextItemWidth(ui::px(360));
            // The path is handed over on Enter or when the field is left after an edit, so a
            // half-typed path is not set at each key.
            if (ImGui::InputText("Path", path.data(), path.size(), ImGuiInputTextFlags_EnterReturnsTrue) ||
                ImGui::IsItemDeactivatedAfterEdit())
                panel.setImagePath(path.data());
            ui::record("Path");
        }
        ImGui::Spacing();
        if (ui::button(panel.testButtonText().c_str())) panel.testModule();
        ImGui::SameLine();
        if (ui::button("Test All Settings")) panel.testAll();
        ImGui::SameLine();
        if (ui::button(panel.resetButtonText().c_str())) panel.reset();
        ImGui::SameLine();
        if (ui::button("Help")) panel.help();
    }

    void drawPalettePanel(config::StandardPalettePanel& panel) {
        // Read once a frame and passed along with each change of effect, source, sense or sliders,
        // so everything changed in one frame sees the same key state.
        const bool ctrl = ImGui::GetIO().KeyCtrl;
        for (int c = 0; c < static_cast<int>(kChannelNames.size()); ++c) {
            if (c) ImGui::SameLine();
            if (ImGui::RadioButton(kChannelNames[static_cast<std::size_t>(c)], panel.channel() == c))
                panel.selectChannel(c);
            ui::record(kChannelNames[static_cast<std::size_t>(c)]);
        }
        ImGui::TextDisabled("%s", std::string(config::kAllChannelsHint).c_str());
        ui::heading("Color Effect");
        for (int e = 0; e < static_cast<int>(kEffectNames.size()); ++e) {
            if (e) ImGui::SameLine();
            // RadioButton also returns true for a click on the button already chosen; the second
            // test keeps that from setting the same effect again.
            if (ImGui::RadioButton(kEffectNames[static_cast<std::size_t>(e)], panel.effect() == e) && panel.effect() != e)
                panel.setEffect(e, ctrl);
            ui::record(kEffectNames[static_cast<std::size_t>(e)]);
        }
        ImGui::Spacing();
        const uint32_t colour = panel.textColour();
        // The colour is packed with red in the high byte: 0xFF8000 gives 255, 128, 0. It tints the
        // text of all rows below until the matching PopStyleColor, which must be reached on every
        // path.
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF, 255));
        // As in the module panel, every parameter is filled in first, so that moving one slider
        // sends the others unchanged.
        std::array<config::SliderPositions, kPaletteParameters> positions{};
        for (int p = 0; p < kPaletteParameters; ++p) {
            const PaletteControl& c = panel.control(p);
            positions[static_cast<std::size_t>(p)] = {c.value, c.rangeLo, c.rangeHi};
        }
        bool slid = false;
        for (int p = 0; p < kPaletteParameters; ++p) {
            const PaletteControl& c = panel.control(p);
            const RowEvents e = controlRow(panel.label(p), {c.source, c.value, c.rangeLo, c.rangeHi, c.sense},
                                           panel.absMin(p), panel.absMax(p), panel.modulatable(p));
            if (e.slid) {
                positions[static_cast<std::size_t>(p)] = e.positions;
                slid = true;
            }
            if (e.sourceChosen) panel.setSource(p, e.source, ctrl);
            if (e.senseDelta) panel.senseDelta(p, e.senseDelta, ctrl);
        }
        ImGui::PopStyleColor();
        if (slid) panel.slidersMoved(positions, ctrl);
        ImGui::Spacing();
        if (ui::button("Reset Palette Controls")) panel.reset();
        ImGui::SameLine();
        if (ui::button("Test")) panel.test();
        ImGui::SameLine();
        if (ui::button("Help")) panel.help();
    }

    void drawSequencerPanel(config::SequencerPanel& panel) {
        const float listWidth = ui::px(200), listHeight = ui::px(220);
        ImGui::BeginGroup();
        ImGui::TextUnformatted("Available");
        if (ImGui::BeginListBox("##available", ImVec2(listWidth, listHeight))) {
            for (std::size_t i = 0; i < panel.available().size(); ++i) {
                const std::string& name = panel.available()[i];
                if (ImGui::Selectable(name.c_str(), panel.availableSelection() == i,
                                      ImGuiSelectableFlags_AllowDoubleClick)) {
                    // With double clicks allowed, Selectable reports both clicks: the first
                    // selects the entry and the second adds it to the sequence.
                    if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) panel.addAvailable(i);
                    else panel.selectAvailable(i);
                }
                ui::record("available:" + name);
            }
            ImGui::EndListBox();
        }
        ImGui::EndGroup();
        ImGui::SameLine();
        ImGui::BeginGroup();
        // A gap one frame high, so the buttons start below the level of the captions over the two
        // lists.
        ImGui::Dummy(ImVec2(0, ImGui::GetFrameHeight()));
        if (ui::button("-->", panel.addEnabled())) panel.add();
        if (ui::button("<--", panel.rowButtonsEnabled())) panel.remove();
        if (ui::button("All -->")) panel.addAll();
        if (ui::button("<-- All")) panel.removeAll();
        if (ui::button("Up", panel.rowButtonsEnabled())) panel.moveUp();
        if (ui::button("Down", panel.rowButtonsEnabled())) panel.moveDown();
        ImGui::EndGroup();
        ImGui::SameLine();
        ImGui::BeginGroup();
        ImGui::TextUnformatted("Selected");
        if (ImGui::BeginTable("##selected", 3, ImGuiTableFlags_Borders | ImGuiTableFlags_ScrollY,
                              ImVec2(listWidth + ui::px(60), listHeight))) {
            ImGui::TableSetupColumn("Display Name");
            ImGui::TableSetupColumn("Sec", ImGuiTableColumnFlags_WidthFixed, ui::px(34));
            ImGui::TableSetupColumn("Clr", ImGuiTableColumnFlags_WidthFixed, ui::px(32));
            ImGui::TableHeadersRow();
            for (std::size_t i = 0; i < panel.rows().size(); ++i) {
                const auto& row = panel.rows()[i];
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                // The row number goes into the ID because Selectable builds its own from the name,
                // and two rows may carry the same display name.
                ImGui::PushID(static_cast<int>(i));
                if (ImGui::Selectable(row.name.c_str(), panel.rowSelection() == i, ImGuiSelectableFlags_SpanAllColumns))
                    panel.selectRow(i);
                ImGui::PopID();
                ui::record("selected:" + row.name);
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(row.seconds.c_str());
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(row.clearText().c_str());
            }
            ImGui::EndTable();
        }
        ImGui::EndGroup();

        // Room for 11 characters and the closing null, filled from the panel each frame. The
        // field's filter lets signs and points through as well as digits, and each edit is passed
        // on as text, so turning it into a number is left to the panel.
        std::array<char, 12> seconds{};
        panel.secondsText().copy(seconds.data(), std::min(panel.secondsText().size(), seconds.size() - 1));
        ImGui::SetNextItemWidth(ui::px(60));
        if (ImGui::InputText("Seconds:", seconds.data(), seconds.size(), ImGuiInputTextFlags_CharsDecimal))
            panel.setSecondsText(seconds.data());
        ui::record("Seconds:");
        ImGui::SameLine();
        bool clear = panel.clearFirst();
        if (ui::checkBox("Clear first", clear)) panel.setClearFirst(clear);
        ImGui::SameLine();
        bool ordered = panel.playInOrder();
        if (ui::checkBox("Play in order", ordered)) panel.setPlayInOrder(ordered);
        bool quick = panel.quickPreviewOn();
        // The box's new state is not passed on; the panel flips its own and is read again next
        // frame.
        if (ui::checkBox("Allow Quick Preview", quick)) panel.toggleQuickPreview();
        ImGui::SameLine();
        ImGui::Text("%s", panel.chosenName().c_str());
        ui::record("chosen name");
        ImGui::TextDisabled("The quick preview of the chosen display runs in the preview window.");
        if (ui::button("Test Sequencer Settings")) panel.test();
        ImGui::SameLine();
        if (ui::button("Help")) panel.help();
    }

    void drawCustomPanel(config::CustomPalettePanel& panel) {
        // The grid: 16 columns, 15 rows, as the model lays it out.
        const float side = ui::px(18);
        // Sixteen cells across and fifteen down, plus 5 pixels: with a side of 18 the grid is 293
        // by 275. The same w and h must go to gridEntryAt and gridCell, or clicks would land on
        // other cells than those drawn.
        const int w = static_cast<int>(side * 16) + 5, h = static_cast<int>(side * 15) + 5;
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // Gives the grid an ID and mouse handling without drawing anything; the cells are painted
        // over its place afterwards. ImGui keeps it active while the button is held, so a drag
        // goes on when the mouse leaves the grid.
        ImGui::InvisibleButton("##grid", ImVec2(static_cast<float>(w), static_cast<float>(h)));
        ui::record("palette grid");
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        const int under = config::gridEntryAt(w, h, static_cast<int>(mouse.x - at.x), static_cast<int>(mouse.y - at.y));
        // A stroke runs press, then drag in later frames while the panel says it is dragging, then
        // release. The release has its own test so that it is sent whatever the other two did.
        if (ImGui::IsItemActivated()) panel.press(under);
        else if (ImGui::IsItemActive() && panel.dragging()) panel.drag(under);
        if (ImGui::IsItemDeactivated()) panel.release();
        ImDrawList* draw = ImGui::GetWindowDrawList();
        // The grey ground goes down first and shows wherever the cells leave a gap. Each cell is
        // then filled before its selection frame and stencil line, which would be hidden in the
        // opposite order.
        draw->AddRectFilled(at, ImVec2(at.x + w, at.y + h), IM_COL32(128, 128, 128, 255));
        for (int e = 0; e < gfx::kLogicalEntries; ++e) {
            const config::GridCell c = config::gridCell(w, h, e);
            const gfx::PaletteEntry& p = panel.entries()[static_cast<std::size_t>(e)];
            const ImVec2 a(at.x + c.left, at.y + c.top), b(at.x + c.right, at.y + c.bottom);
            draw->AddRectFilled(a, b, IM_COL32(p.peRed, p.peGreen, p.peBlue, 255));
            if (panel.selected(e)) draw->AddRect(a, b, IM_COL32(255, 255, 255, 255), 0, 0, ui::px(2));
            if (panel.stenciled(e)) draw->AddLine(a, b, IM_COL32(0, 0, 0, 255), ui::px(1));
        }
        ImGui::SameLine();
        ImGui::BeginGroup();
        using Op = config::PaletteOperation;
        struct Button {
            const char* text;
            Op op;
        };
        static constexpr std::array<Button, 12> kButtons = {{
            {"Random", Op::Random}, {"Gradient", Op::Gradient}, {"Reverse", Op::Reverse}, {"Negative", Op::Negative},
            {"Smooth", Op::Smooth}, {"Rough", Op::Rough}, {"Shift", Op::Shift}, {"Undo", Op::Undo},
            {"Stencil", Op::Stencil}, {"Un-Stencil", Op::Unstencil}, {"Copy To", Op::CopyTo}, {"Merge To", Op::MergeTo},
        }};
        for (std::size_t i = 0; i < kButtons.size(); ++i) {
            if (i % 2) ImGui::SameLine(ui::px(110));
            // Only Gradient and Reverse depend on gradientEnabled(); the other ten buttons can be
            // pressed at any time.
            const bool enabled = (kButtons[i].op != Op::Gradient && kButtons[i].op != Op::Reverse) || panel.gradientEnabled();
            if (ui::button(kButtons[i].text, enabled)) panel.apply(kButtons[i].op);
        }
        if (ui::button("Import")) askName(NameQuestion::PaletteImport);
        ImGui::SameLine(ui::px(110));
        if (ui::button("Export")) askName(NameQuestion::PaletteExport);
        ImGui::EndGroup();

        ImGui::TextUnformatted("Mask:");
        for (int c = 0; c < 3; ++c) {
            ImGui::SameLine();
            bool masked = panel.masked(c);
            if (ui::checkBox(kChannelNames[static_cast<std::size_t>(c)], masked)) panel.toggleMask(c);
        }
        // A local copy of all three colours, sent whole: with 10, 20, 30 and green dragged to 25,
        // the panel gets 10, 25, 30.
        std::array<int32_t, 3> colour = panel.sliders();
        bool moved = false, ended = false;
        for (int c = 0; c < 3; ++c) {
            ImGui::BeginDisabled(!panel.sliderEnabled(c));
            ImGui::SetNextItemWidth(ui::px(300));
            const std::string id = std::string("##colour") + kChannelNames[static_cast<std::size_t>(c)];
            // SliderInt comes before the || so that each slider is drawn even after an earlier one
            // has moved.
            moved = ImGui::SliderInt(id.c_str(), &colour[static_cast<std::size_t>(c)], 0, 255) || moved;
            ended = ImGui::IsItemDeactivatedAfterEdit() || ended;
            ui::record(std::string("colour:") + kChannelNames[static_cast<std::size_t>(c)]);
            ImGui::EndDisabled();
        }
        if (moved) panel.slidersMoved(colour[0], colour[1], colour[2]);
        // Sent when a slider is let go after an edit, and after slidersMoved, so a last move in
        // the same frame is in place before the drag is closed.
        if (ended) panel.sliderDragEnded();
        if (ui::button("Test Palette Settings")) panel.test();
        ImGui::SameLine();
        if (ui::button("Help")) panel.help();
    }

    // ---- the display menu
    void drawDisplayMenu() {
        // Both the right click in the tree and "Menu..." arrive here through the flag, so the
        // popup is opened and begun in the same ID scope. Clearing the flag keeps the menu from
        // being opened again every frame.
        if (openMenu_) {
            ImGui::OpenPopup("##displaymenu");
            openMenu_ = false;
        }
        if (!ImGui::BeginPopup("##displaymenu")) return;
        if (ImGui::MenuItem(withoutAmpersand(config::kImportMenuText).c_str())) askName(NameQuestion::Import);
        ui::record("menu:import");
        ImGui::Separator();
        if (ImGui::MenuItem(withoutAmpersand(config::kDeleteMenuText).c_str())) {
            // Done at once, unlike a choice from the display list: the tree and the panel have
            // already been drawn in this frame. The panel still has to be closed before the
            // display it belongs to is deleted.
            closePanel();
            model_.deleteCurrentDisplay();
            select(0);
        }
        ui::record("menu:delete");
        ImGui::Separator();
        const config::DisplayMenu menu = model_.menu();
        if (ImGui::BeginMenu(withoutAmpersand(config::kAddModuleMenuText).c_str())) {
            for (int kind : menu.kinds) {
                // The kind number indexes kKindNames directly, so the model must offer only kinds
                // that have a name there.
                const std::string name(kKindNames[static_cast<std::size_t>(kind)]);
                if (ImGui::MenuItem(name.c_str())) addedModule(model_.addModule(kind));
                ui::record("menu:add:" + name);
            }
            // Without plugins the submenu is not begun at all, and EndMenu is called only for a
            // menu that did open.
            if (!menu.plugins.empty() && ImGui::BeginMenu(std::string(config::kPluginsMenuText).c_str())) {
                for (const std::string& file : menu.plugins)
                    if (ImGui::MenuItem(file.c_str())) addedModule(model_.addPlugin(file));
                ImGui::EndMenu();
            }
            ImGui::EndMenu();
        }
        ui::record("menu:add");
        ImGui::EndPopup();
    }

    void addedModule(ModuleContext* m) {
        // A null module means nothing was added, so the present panel and selection stay.
        if (!m) return;
        closePanel();
        const int at = model_.tree().findModule(fieldText(m->name));
        select(at < 0 ? 0 : at);
    }

    // ---- Save As and Import ask for a name or a path in the window
    enum class NameQuestion { None, SaveAs, Import, PaletteImport, PaletteExport };
    // Only prepares the question; drawNameQuestion shows it at the end of the frame. Save As
    // proposes the current display's name and a palette export its standard name, while both
    // imports start empty. Zeroing the buffer removes the last answer, and copying at most 1023
    // characters leaves room for the closing null.
    void askName(NameQuestion q) {
        nameQuestion_ = q;
        nameText_.fill(0);
        const std::string proposed = q == NameQuestion::SaveAs          ? std::string(session_.displays().selected())
                                     : q == NameQuestion::PaletteExport ? std::string(config::kPaletteSaveName)
                                                                        : std::string();
        proposed.copy(nameText_.data(), std::min(proposed.size(), nameText_.size() - 1));
        openName_ = true;
    }

    void drawNameQuestion() {
        // Opened here, where it is drawn: a menu item asks from inside the menu.
        if (std::exchange(openName_, false)) ImGui::OpenPopup("##name");
        if (!ImGui::BeginPopupModal("##name", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
        const NameQuestion q = nameQuestion_;
        ImGui::TextUnformatted(q == NameQuestion::SaveAs   ? "Save the display in the settings folder as:"
                               : q == NameQuestion::Import ? "Import the display file (a path; several parted by \";\"):"
                               : q == NameQuestion::PaletteImport ? "Import the palette file (a path):"
                                                                  : "Export the palette to the file (a path):");
        if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
        ImGui::SetNextItemWidth(ui::px(380));
        const bool entered = ImGui::InputText("##text", nameText_.data(), nameText_.size(),
                                              ImGuiInputTextFlags_EnterReturnsTrue);
        ui::record("name text");
        if (ui::button("OK##name") || entered) {
            // The answer is carried out after the drawing, with the question and the text captured
            // by value, because the buffer may be filled for another question by then.
            ui::later([this, q, text = std::string(nameText_.data())] { finishNameQuestion(q, text); });
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ui::button("Cancel##name") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
            nameQuestion_ = NameQuestion::None;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }

    // A bare name means a file of the settings folder.
    static std::string pathFor(const std::string& text, std::string_view extension) {
        if (text.find('/') != std::string::npos) return text;
        const bool named = text.size() > extension.size() &&
                           samePathNoCase(text.substr(text.size() - extension.size()), extension);
        return joinPath(SettingsFolder(), named ? text : text + std::string(extension));
    }

    void finishNameQuestion(NameQuestion q, std::string text) {
        nameQuestion_ = NameQuestion::None;
        // An empty answer ends the question without doing anything.
        if (text.empty()) return;
        if (q == NameQuestion::PaletteImport || q == NameQuestion::PaletteExport) {
            // The answer arrives late, so the palette panel that asked may have been closed
            // meanwhile; then there is nothing to import into or export from.
            if (!custom_) return;
            const std::string path = pathFor(text, ".PAL");
            if (q == NameQuestion::PaletteImport) custom_->importFile(path);
            else custom_->exportFile(path);
            return;
        }
        // Closed before the model saves or imports, as both may replace what the panel refers to.
        closePanelKeepingSelection();
        if (q == NameQuestion::SaveAs) {
            model_.saveAs(pathFor(text, ".LUM"));
            return;
        }
        std::vector<std::string> paths;
        std::size_t start = 0;
        // Splits at semicolons and skips empty parts. For "a;;b", start goes 0, 2, 3: "a" is
        // taken, the empty part is dropped, "b" ends at the text's size 4, and start 5 ends the
        // loop. These paths are used as typed, without pathFor's folder or extension.
        while (start <= text.size()) {
            const std::size_t end = std::min(text.find(';', start), text.size());
            if (end > start) paths.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        model_.importFiles(paths);
        select(0);
    }

    config::ConfigSession& session_;
    // The order of the members matters: timers, then the model that refers to one of them, then
    // the panels. Destruction runs the other way, so nothing outlives what it refers to.
    FrameTimer updateTimer_, quickTimer_;
    config::EditDisplaysPage model_;
    // An index into the tree's items, valid only for the revision in shownTree_; it is checked
    // against the list's size before use.
    int selected_ = 0;
    std::string selectedName_;
    uint32_t shownTree_ = 0;
    std::unique_ptr<config::ModulePanel> module_;
    std::unique_ptr<config::StandardPalettePanel> palette_;
    std::unique_ptr<config::SequencerPanel> sequencer_;
    std::unique_ptr<config::CustomPalettePanel> custom_;
    bool openMenu_ = false, openName_ = false;
    NameQuestion nameQuestion_ = NameQuestion::None;
    std::array<char, 1024> nameText_{};
};

} // namespace

std::unique_ptr<PageView> makeEditDisplaysView(config::ConfigSession& session) {
    return std::make_unique<EditDisplaysView>(session);
}

} // namespace lumio::app
