// The Sequencer panel: which displays it offers, the list edits and what
// reaches the edited display's sequence.
#include <gtest/gtest.h>

#include <optional>

#include "config/sequencer_panel.h"
#include "tests/config/config_fixture.h"

namespace lumio::config {
namespace {

class SequencerPanelTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        // Removes the displays the base fixture left, so that the lists in these tests hold
        // exactly the six saved below.
        for (const std::string& name : ListDisplayNames()) DeleteDisplayFile(name);
        // Only these first two may be offered. The others cover each reason for leaving a display
        // out: a random module, a sequencer module and the two names reserved for previewing and
        // testing.
        saveDisplayOf(kKindStar, "beta");
        saveDisplayOf(kKindWave, "Alpha");
        saveDisplayOf(kKindRandom, "Shuffle");
        saveDisplayOf(kKindSequencer, "Playlist");
        saveDisplayOf(kKindStar, std::string(kPreviewDisplay));
        saveDisplayOf(kKindStar, std::string(kTestingDisplay));
        display.sequence = {};
        panel.emplace(*session, updateTimer, quickTimer, 1329);
    }
    // The panel's end stops its preview: before the session goes.
    void TearDown() override {
        panel.reset();
        ConfigTest::TearDown();
    }
    // Reads the names from the edited display and not from the panel's rows, so the tests see what
    // has really been passed on.
    std::vector<std::string> stored() const {
        std::vector<std::string> names;
        for (const SequenceItem& i : display.sequence.items) names.emplace_back(fieldText(i.name));
        return names;
    }
    std::optional<SequencerPanel> panel;
};

TEST_F(SequencerPanelTest, SequencesRandomDisplaysAndTheEditedOnesAreNeverOffered) {
    EXPECT_EQ(panel->available(), (std::vector<std::string>{"Alpha", "beta"}));
    EXPECT_EQ(panel->secondsText(), "16");
    EXPECT_TRUE(panel->clearFirst());
    EXPECT_FALSE(panel->addEnabled());
    EXPECT_FALSE(panel->rowButtonsEnabled());
}

TEST_F(SequencerPanelTest, RowsAreAddedMovedAndStoredInOrder) {
    // Index 1 of the offered list is "beta", since "Alpha" sorts first although it was saved
    // later.
    panel->selectAvailable(1);
    EXPECT_EQ(panel->chosenName(), "beta");
    EXPECT_EQ(quickTimer.armed, 250u) << "the quick preview restarts";
    // The box drops characters that are not digits, so "4x2" becomes "42". secondsOf() alone would
    // stop at the x and give 4.
    panel->setSecondsText("4x2");
    panel->setClearFirst(false);
    panel->add();
    EXPECT_EQ(panel->rows(), (std::vector<SequencerPanel::Row>{{"beta", "42", false}}));
    EXPECT_EQ(panel->rows()[0].clearText(), "N");
    panel->setSecondsText("");
    panel->setClearFirst(true);
    // Appends every offered display after the rows already there and does not skip names in use,
    // so "beta" stands in the list twice. The first row keeps its own 42 and "N".
    panel->addAll();
    EXPECT_EQ(stored(), (std::vector<std::string>{"beta", "Alpha", "beta"}));
    EXPECT_EQ(display.sequence.items[0].seconds, 42);
    EXPECT_EQ(display.sequence.items[1].seconds, 0) << "an empty box stores 0";
    EXPECT_EQ(display.sequence.items[0].clearFlag, 0);
    EXPECT_TRUE(session->displayChanged());

    // Only one of the two lists has a selection at a time: choosing a row clears the choice among
    // the offered displays.
    panel->selectRow(0);
    EXPECT_TRUE(panel->rowButtonsEnabled());
    EXPECT_FALSE(panel->availableSelection());
    panel->moveUp();
    EXPECT_EQ(stored()[0], "beta") << "the first stays first";
    panel->moveDown();
    EXPECT_EQ(stored(), (std::vector<std::string>{"Alpha", "beta", "beta"}));
    EXPECT_EQ(panel->rowSelection(), 1u) << "the moved row stays selected";
    panel->selectRow(2);
    panel->moveDown();
    EXPECT_EQ(panel->rowSelection(), 2u) << "the last stays last";
    // Nothing is selected after a removal, so the row buttons go off until another row is chosen.
    panel->remove();
    EXPECT_EQ(stored(), (std::vector<std::string>{"Alpha", "beta"}));
    EXPECT_FALSE(panel->rowButtonsEnabled());

    panel->setPlayInOrder(true);
    EXPECT_EQ(display.sequence.orderedPlay, 1);
    panel->removeAll();
    EXPECT_TRUE(panel->rows().empty());
    panel->close();
    EXPECT_EQ(stored(), (std::vector<std::string>{"Alpha", "beta"})) << "an empty list keeps what was stored";
}

TEST_F(SequencerPanelTest, TheStoredSequenceIsShownAgainAndSaved) {
    addModule(display.modules, kKindSequencer);
    // Adds "Alpha" with the panel's starting values, 16 seconds and clearing on. They come back
    // below as the row {"Alpha", "16", true}.
    panel->addAvailable(0);
    panel->close();
    ASSERT_TRUE(SaveDisplay("Mix", display));
    Display loaded;
    LoadDisplayFile("Mix", loaded);
    ASSERT_EQ(loaded.sequence.items.size(), 1u);
    EXPECT_EQ(fieldText(loaded.sequence.items[0].name), "Alpha");
    // A second panel on the same session has to build its rows from the display's sequence,
    // turning the stored number back into text.
    SequencerPanel again(*session, updateTimer, quickTimer, 1329);
    EXPECT_EQ(again.rows(), (std::vector<SequencerPanel::Row>{{"Alpha", "16", true}}));
}

TEST_F(SequencerPanelTest, TheQuickPreviewShowsTheChosenDisplay) {
    panel->quickPreviewTimer();
    EXPECT_TRUE(host.log.empty()) << "nothing chosen, nothing shown";
    panel->selectAvailable(0);
    panel->quickPreviewTimer();
    EXPECT_TRUE(host.logged("preview 1329 active=Alpha"));
    // Switching off also ends the saver that is running, and not only the timer for the next one.
    panel->toggleQuickPreview();
    EXPECT_FALSE(panel->quickPreviewOn());
    EXPECT_FALSE(session->quickPreview().running());
    panel->test();
    EXPECT_TRUE(host.logged("full screen active=Testing Current Settings"));
}

TEST(SequencerSeconds, AreTheLeadingDigits) {
    // Reading stops at the first character that is not a digit, so "7s" gives 7 and an empty text
    // gives 0. A number too large for 32 bits is held at INT32_MAX instead of overflowing.
    EXPECT_EQ(SequencerPanel::secondsOf("12"), 12);
    EXPECT_EQ(SequencerPanel::secondsOf(""), 0);
    EXPECT_EQ(SequencerPanel::secondsOf("7s"), 7);
    EXPECT_EQ(SequencerPanel::secondsOf("99999999999"), INT32_MAX);
}

} // namespace
} // namespace lumio::config
