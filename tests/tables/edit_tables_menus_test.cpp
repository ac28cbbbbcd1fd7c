// The main window's Edit tables menu opens the site-table editors on the open
// building: each item shows its own loaded window, the room editor takes the
// Audits page's room and the building's sort-field names, and the audits are
// listed again after it closes.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include <memory>

#include "audits/audits_page.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/setup_page.h"
#include "tables/code_table_editor.h"
#include "tables/edit_tables_prompt_comments.h"
#include "tables/edit_tables_rooms.h"
#include "tables/editors.h"
#include "tables/tables_fixture.h"

namespace {

// A main window that notes the audit listings its Audits page begins.
class ListingProbe : public mainwindow::Audit_Main {
 public:
  ListingProbe() {
    // The lambda adds one line to log per FillStarted signal, in the order the signals arrive, so
    // a test can check both what was listed and how often.
    QObject::connect(Audits, &audits::AuditsPage::FillStarted, Audits,
                     [this](const QString& kind, const QString& text, int sortField) {
                       // Only a SORTFIELD listing carries its field number: field 2 with text E
                       // gives "SORTFIELD 2 E", while a room listing gives "ROOM 102".
                       log << (kind == QLatin1String("SORTFIELD") ? QStringLiteral("SORTFIELD %1 %2").arg(sortField).arg(text)
                                                                  : kind + QStringLiteral(" ") + text);
                     });
  }
  QStringList log;
};

class EditTablesMenuTest : public tablestest::TablesTest {
 protected:
  void SetUp() override {
    tablestest::TablesTest::SetUp();
    // Built after the base set-up, so each test gets a fresh window with an empty log.
    main = std::make_unique<ListingProbe>();
  }
  void TearDown() override {
    // The fixture object outlives TearDown, so without this reset the window would still exist
    // while the base class tears down.
    main.reset();
    tablestest::TablesTest::TearDown();
  }
  std::unique_ptr<ListingProbe> main;
};

TEST_F(EditTablesMenuTest, RoomsShowsTheAuditsPageRoomAndTheListFollowsAfterwards) {
  // The blank third name checks that an unnamed sort field reaches the editor as an empty caption
  // and keeps its place in the order.
  const QStringList names = {"Floor", "Wing", "", "Zone"};
  for (int n = 0; n < 4; ++n) main->Setup->Text2[n]->setText(names[n]);
  // The spaces around the number are deliberate: both the editor's first box and the logged
  // listing are expected to hold a bare "102".
  main->Audits->Text1->setText(" 102 ");
  QStringList shown;
  QStringList captions;
  // Registered before the trigger, since the handler has to be in place when the editor opens. It
  // fills the locals by reference; if it never runs or meets another window type, they stay empty
  // and the comparisons below fail.
  Ui().OnModal(tables::RoomsEditorName, [&](QWidget& window) {
    auto* w = dynamic_cast<tables::EditTables_Rooms*>(&window);
    if (w == nullptr) return 0;
    w->show();  // the window opens and becomes the active one
    for (int n = 1; n <= 7; ++n) shown << w->Text1[n]->text();
    for (QGroupBox* f : w->SortFrames) captions << f->title();
    w->hide();
    return 0;
  });
  main->EDIT_ROOMS->trigger();
  EXPECT_EQ(shown, QStringList({"102", "RESTROOM EAST", "REST", "1", "E", "ADM", ""}));
  EXPECT_EQ(captions, names);
  EXPECT_EQ(program::RoomToEdit, "");
  // The whole log is compared, so a second listing, or one set off by filling in the boxes above,
  // would fail too.
  EXPECT_EQ(main->log, QStringList({"ROOM 102"}));
}

// One menu item and what its editor must show. The item string is both the action's object name
// and the test's name suffix, so it must be unique and use only letters, digits and underscores.
struct MenuCase {
  const char* item;
  const char* window;
  const char* firstCode;  // shown by ">" on the sample building
  const char* frameCaption;
};

class EditTablesMenu : public EditTablesMenuTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(EditTablesMenu, OpensTheLoadedCodeTableEditor) {
  const MenuCase& c = GetParam();
  auto* item = main->findChild<QAction*>(QString::fromLatin1(c.item));
  ASSERT_NE(item, nullptr);
  // A placeholder that matches no expected code, so a handler that never ran can't pass.
  QString code = "<not shown>";
  QString caption;
  Ui().OnModal(QString::fromLatin1(c.window), [&](QWidget& window) {
    auto* w = dynamic_cast<tables::CodeTableEditor*>(&window);
    if (w == nullptr) return 0;
    w->Command13_Click(0);
    code = w->Text1[0]->text();
    caption = w->CodeFrame->title();
    return 0;
  });
  item->trigger();
  EXPECT_EQ(code, c.firstCode);
  EXPECT_EQ(caption, c.frameCaption);
}

// The four sort-field items share one window name, so only the code and caption tell whether the
// right field's table was loaded.
INSTANTIATE_TEST_SUITE_P(
    Items, EditTablesMenu,
    ::testing::Values(MenuCase{"EDIT_ROOM_TYPES", tables::RoomTypesEditorName, "CLASS", "Room Type"},
                      MenuCase{"EDITSF1", tables::SortFieldsEditorName, "1", "Sort Field 1"},
                      MenuCase{"EDITSF2", tables::SortFieldsEditorName, "E", "Sort Field 2"},
                      MenuCase{"EDITSF3", tables::SortFieldsEditorName, "ADM", "Sort Field 3"},
                      MenuCase{"EDITSF4", tables::SortFieldsEditorName, "Z1", "Sort Field 4"},
                      MenuCase{"EDIT_AUDITORS", tables::AuditorsEditorName, "JDOE", "Auditor ID"},
                      MenuCase{"EDITCATEGORIES", tables::CategoriesEditorName, "GEN", "Category"}),
    [](const auto& info) { return std::string(info.param.item); });

TEST_F(EditTablesMenuTest, CommentsOpensTheLoadedCommentEditor) {
  // A count can't be -1, so a failure shows whether the editor was never reached (-1) or opened
  // with empty lists (0).
  int prompts = -1;
  int categories = -1;
  Ui().OnModal(tables::PromptCommentsEditorName, [&](QWidget& window) {
    auto* w = dynamic_cast<tables::EditTables_PromptComments*>(&window);
    if (w == nullptr) return 0;
    prompts = w->ListView1->topLevelItemCount();
    categories = w->ListView2->topLevelItemCount();
    return 0;
  });
  main->EDITPROMPTCOMMENTS->trigger();
  EXPECT_EQ(prompts, 3);
  EXPECT_EQ(categories, 2);
}

}  // namespace
