// The CSV import group of the import/export page.
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "database/globals.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/statement_import.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_form_controls.h"

namespace kvt {
namespace {

struct FieldEdit {
    const char* Name;
    const char* Caption;
    const char* Initial;
};

// In CsvImportField order.
constexpr FieldEdit kFieldEdits[kCsvFieldCount] = {
    {"Import_Csv_NrNum_Edit", "מספר טור למספר נייר", "2"},
    {"Import_Csv_Symbol_Edit", "מספר טור לסימבול", "20"},
    {"Import_Csv_NrName_Edit", "טור לשם נייר במידה ואין מספר נייר - לא חובה", "0"},
    {"Import_Csv_Units_Edit", "טור לכמות ביחידות (כמות 0 = נייר במעקב בלבד)", "3"},
    {"Import_Csv_BuyPrice_Edit", "טור לשער עלות / מחיר קנייה ליחידה", "8"},
    {"Import_Csv_Remark_Edit", "טור להערה", "12"},
    {"Import_Csv_BreakUp_Edit", "טור לשבירה מעלה", "0"},
    {"Import_Csv_BreakDown_Edit", "טור לשבירה מטה", "0"},
    {"Import_Csv_EnterDate_Edit", "טור לתאריך כניסה", "0"},
    {"Import_Csv_SellPrice_Edit", "טור לשער מכירה", "0"},
    {"Import_Csv_ExitDate_Edit", "טור לתאריך מכירה", "0"},
};

// A preset: the title rows, the separator item (-1 unchanged) and each field
// number (-1 unchanged).
struct CsvPreset {
    int TitleRows;
    int Separator;
    std::array<int, kCsvFieldCount> Fields;
};
constexpr CsvPreset kMagna{1, -1, {5, -1, -1, 0, 0, 11, -1, -1, -1, -1, -1}};
constexpr CsvPreset kKvt{1, 1, {2, 0, -1, 17, 18, 10, 14, 15, 8, 19, 9}};
constexpr CsvPreset kReset{0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1}};

constexpr char32_t kSeparators[] = {U'\t', U',', U' ', U'|'};

// A field number: empty or beginning with a blank = 0; otherwise a whole number
// (the conversion message otherwise).
int FieldNumber(const QLineEdit* edit) {
    const std::string text = edit->text().toStdString();
    if (text.empty() || text.front() == ' ') return 0;
    return StrToInt(text);
}

}  // namespace

void TPortfolioForm::BuildCsvImportControls() {
    auto* group = new QGroupBox(QString::fromUtf8("ייבוא תיק אישי מקובץ אקסל CSV"), TabSheet4);
    group->setObjectName("Import_Csv_Group");
    auto* grid = new QGridLayout(group);
    const auto edit = [group](const char* name, const char* text) {
        auto* e = new QLineEdit(QString::fromUtf8(text), group);
        e->setObjectName(name);
        return e;
    };
    int row = 0;
    Import_Csv_Edit = edit("Import_Csv_Edit", "");
    Import_Csv_Edit->setText(QString::fromStdString(DataFolder + "Wlist/portfolio.csv"));
    grid->addWidget(Import_Csv_Edit, row, 0, 1, 2);
    grid->addWidget(TextButton(group, "Import_Csv_But", "בחר קובץ", [this] { Import_Csv_ButClick(); }), row++, 2);
    Import_Csv_Title_Edit = edit("Import_Csv_Title_Edit", "6");
    // The notes of the group wrap rather than widen it. A right-to-left line that
    // wraps is drawn from the label's right edge with the space it broke at counted
    // in, so that its last letter may stand a few pixels beyond the left edge: a
    // margin of a space's width keeps the whole line inside the label.
    const auto note = [group](const char* name, const char* text) {
        QLabel* l = Label(group, name, QString::fromUtf8(text));
        l->setWordWrap(true);
        l->setMargin(l->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
        return l;
    };
    grid->addWidget(note("Import_Csv_Title_Label",
                         "מספר שורות כותרת בקובץ. כלומר באיזו שורה מסתיימת הכותרת ולאחריה מתחילים נתוני הניירות."),
                    row, 0);
    grid->addWidget(Import_Csv_Title_Edit, row++, 1);
    Seperator_Combo = new QComboBox(group);
    Seperator_Combo->setObjectName("Seperator_Combo");
    for (const char* item : {"Tab", "Comma פסיק", "Space רווח", "|"}) Seperator_Combo->addItem(QString::fromUtf8(item));
    Seperator_Combo->setCurrentIndex(0);
    grid->addWidget(Label(group, "Seperator_Label", QString::fromUtf8("תו מפריד בין שדות - חובה")), row, 0);
    grid->addWidget(Seperator_Combo, row++, 1);
    // How the fields are counted above the field numbers, the number and symbol rule
    // under their two rows, the thousands commas at the group's foot.
    grid->addWidget(note("Import_Csv_Columns_Label", "מספרי הטורים - מימין לשמאל בקובץ"), row++, 0, 1, 3);
    for (int f = 0; f < kCsvFieldCount; ++f) {
        QLineEdit* e = edit(kFieldEdits[f].Name, kFieldEdits[f].Initial);
        e->setFixedWidth(50);
        Import_Csv_Field_Edits[static_cast<std::size_t>(f)] = e;
        grid->addWidget(Label(group, "", QString::fromUtf8(kFieldEdits[f].Caption)), row, 0);
        grid->addWidget(e, row++, 1);
        if (f == kCsvSymbol)
            grid->addWidget(note("Import_Csv_Key_Label",
                                 "מספר נייר/סימבול - חובה לפחות אחד מהם, אפשרי ששניהם יופיעו באותו הטור"),
                            row++, 0, 1, 3);
    }
    Import_Csv_PortfolioName_Edit = edit("Import_Csv_PortfolioName_Edit", "תיק חדש");
    grid->addWidget(Label(group, "", QString::fromUtf8("שם התיק שיווצר")), row, 0);
    grid->addWidget(Import_Csv_PortfolioName_Edit, row++, 1);
    auto* magna = TextButton(group, "MAGNABut", "MAGNA", [this] { MAGNAButClick(); }, 70);
    magna->setToolTip(QString::fromUtf8("התאמת מספרי הטורים למבנה הקובץ של הבורסה"));
    auto* kvt = TextButton(group, "KvtBut", "KVT", [this] { KvtButClick(); }, 70);
    kvt->setToolTip(QString::fromUtf8("שינוי מבנה הטורים לפורמט ייבוא תיקים של Velcarta"));
    grid->addWidget(magna, row, 0);
    grid->addWidget(kvt, row, 1);
    grid->addWidget(TextButton(group, "Button1", "איפוס", [this] { Button1Click(); }, 70), row++, 2);
    grid->addWidget(TextButton(group, "Import_Csv_DoItBut", "טען קובץ", [this] { Import_Csv_DoItButClick(); }, 120), row++, 0);
    grid->addWidget(note("Import_Csv_Comma_Label",
                         "שימו לב! אתרים רבים מייצאים קבצים בהם מופיע התו פסיק כחלק מהמספר כמפריד אלפים. במקרים כאלו "
                         "רצוי לייצא הקובץ בפורמט TAB DELIMATED אשר מבצע הפרדה בין השדות באמצעות TAB ולא פסיק."),
                    row++, 0, 1, 3);
    // The rows stand together at the top; the room left stays below them.
    grid->setRowStretch(row, 1);
    if (QLayout* page = TabSheet4->layout()) page->addWidget(group);
}

void TPortfolioForm::Import_Csv_ButClick() {
    const auto chosen = OpenFileDialog("", DataFolder, "*.*");
    if (chosen) Import_Csv_Edit->setText(QString::fromStdString(*chosen));
}

namespace {

void ApplyPreset(TPortfolioForm& form, const CsvPreset& preset) {
    form.Import_Csv_Title_Edit->setText(QString::number(preset.TitleRows));
    if (preset.Separator >= 0) form.Seperator_Combo->setCurrentIndex(preset.Separator);
    for (int f = 0; f < kCsvFieldCount; ++f)
        if (preset.Fields[static_cast<std::size_t>(f)] >= 0)
            form.Import_Csv_Field_Edits[static_cast<std::size_t>(f)]->setText(
                QString::number(preset.Fields[static_cast<std::size_t>(f)]));
}

}  // namespace

void TPortfolioForm::MAGNAButClick() { ApplyPreset(*this, kMagna); }
void TPortfolioForm::KvtButClick() { ApplyPreset(*this, kKvt); }
void TPortfolioForm::Button1Click() {
    ApplyPreset(*this, kReset);
    Import_Csv_PortfolioName_Edit->setText("0");
}

void TPortfolioForm::Import_Csv_DoItButClick() {
    const std::string name = Import_Csv_PortfolioName_Edit->text().toStdString();
    if (!AskYesNo(" ? במידה וקיים תיק בשם זה - התיק יימחק, האם להמשיך " + name)) return;
    CsvImportRequest request;
    request.SourceFile = Import_Csv_Edit->text().toStdString();
    if (!FileExists(request.SourceFile)) return ShowMessage("קובץ מקור לא קיים");
    if (name.empty()) return ShowMessage("שם התיק להוספה לא קיים");
    // Every number is read before any file is touched.
    const int separator = Seperator_Combo->currentIndex();
    request.Separator = separator >= 0 && separator < 4 ? kSeparators[separator] : 0;
    request.TitleRows = FieldNumber(Import_Csv_Title_Edit);
    for (int f = 0; f < kCsvFieldCount; ++f)
        request.Fields[static_cast<std::size_t>(f)] = FieldNumber(Import_Csv_Field_Edits[static_cast<std::size_t>(f)]);
    if (request.Fields[kCsvNrNum] == 0) return ShowMessage("חובה להגדיר טור למספר נייר");
    // A name that is no plain file name never becomes a path.
    if (!ListFilePath(name)) return ShowMessage("שם קובץ לא חוקי");
    request.ListName = name;
    // 5.-8.
    const CsvImportOutcome outcome = ImportCsvPortfolio(request);
    ShowMessage(outcome.Succeeded ? "ייבוא הסתיים בהצלחה" : "ייבוא הקובץ נכשל");
}

}  // namespace kvt
