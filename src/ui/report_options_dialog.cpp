// The report options dialog. See report_options_dialog.h.
#include "ui/report_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <cstdio>

#include "reports/report_layout.h"
#include "ui/item_settings_dialog.h"
#include "ui/printer_font.h"
#include "ui/qt_text.h"
#include "ui/xref_options_dialog.h"

namespace tlx {

namespace {

const OptionCheck kContent[] = {
    {"&Project File Summary", &Options::ProjectFileSummary},
    {"Project &File Details", &Options::ProjectFileDetails},
    {"Code by Ca&tegory Information", &Options::CodeByCatInfo},
};
const char* const kParts[] = {"Section &Header", "Ref/Unref &Summary Table", "Ref/Unref &Details (Name Lists)",
                              "&Cross-Reference Listings", "C&ode"};
const char* const kNaming[] = {"Class Names", "Compile Const", "Scope", "Procedure Types",
                               "Data Types",  "Control Classes", "Library Names"};

}  // namespace

QString MarginInchesText(int quarters) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", quarters * 0.25);
  QString inches = QString::fromLatin1(text);
  if (inches.endsWith('0')) inches.chop(1);
  return inches + QStringLiteral("\"");
}

ReportOptionsDialog::ReportOptionsDialog(App& app, Host& host, QWidget* parent)
    : OptionDialog(app, host, parent), choose_font_([this](const FontSpec& current) -> std::optional<FontSpec> {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, FontOf(current, this->font()), this, QString(),
                                                QFontDialog::MonospacedFonts);
        if (!ok) return std::nullopt;
        return SpecOf(font);
      }) {
  setObjectName("frmRepOpt");
  setWindowTitle(QStringLiteral("Report Options"));
  const Options& o = copy_;

  auto* content = new QGroupBox(QStringLiteral("Content"), this);
  auto* content_layout = new QVBoxLayout(content);
  for (std::size_t i = 0; i < content_.size(); ++i) {
    content_[i] = new QCheckBox(QString::fromLatin1(kContent[i].Caption), content);
    content_[i]->setChecked(o.*kContent[i].Field != 0);
    content_layout->addWidget(content_[i]);
  }
  tabSections_ = new QTabBar(content);
  tabSections_->setUsesScrollButtons(false);  // every level's tab in sight
  for (const std::string& name : app_.vocabulary.ReportSectionNames) tabSections_->addTab(ToQString(name));
  content_layout->addWidget(tabSections_);
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    parts_[i] = new QCheckBox(QString::fromLatin1(kParts[i]), content);
    content_layout->addWidget(parts_[i]);
    const int bit = 1 << i;
    connect(parts_[i], &QCheckBox::toggled, this, [this, bit](bool on) {
      int& bits = sectionBits(tabSections_->currentIndex());
      bits = on ? (bits | bit) : (bits & ~bit);
    });
  }
  connect(tabSections_, &QTabBar::currentChanged, this, [this] { showSection(); });
  content_layout->addStretch();
  // Content on the left; format and name construction on the right.
  auto* columns = new QHBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addWidget(content);
  columns->addLayout(right);
  bodyLayout()->addLayout(columns);

  auto* format = new QGroupBox(QStringLiteral("Format"), this);
  auto* format_layout = new QGridLayout(format);
  const char* const margins[] = {"L/R Margins", "T/B Margins"};
  for (int k = 0; k < 2; ++k) {
    auto* label = new QLabel(QString::fromLatin1(margins[k]), format);
    auto* bar = new QScrollBar(Qt::Horizontal, format);
    bar->setRange(0, 10);
    bar->setPageStep(1);
    bar->setFocusPolicy(Qt::StrongFocus);
    int& value = k == 0 ? copy_.HMargins : copy_.VMargins;
    bar->setValue(value);
    auto* shown = new QLabel(MarginInchesText(bar->value()), format);
    label->setBuddy(bar);
    connect(bar, &QScrollBar::valueChanged, this, [shown, &value](int quarters) {
      value = quarters;
      shown->setText(MarginInchesText(quarters));
    });
    (k == 0 ? hsbHMargins_ : hsbVMargins_) = bar;
    (k == 0 ? lblHMargins_ : lblVMargins_) = shown;
    format_layout->addWidget(label, k, 0);
    format_layout->addWidget(bar, k, 1);
    format_layout->addWidget(shown, k, 2);
  }
  auto* lblFont = new QLabel(QStringLiteral("Font"), format);
  cmdFont_ = new QPushButton(format);
  lblFont->setBuddy(cmdFont_);
  connect(cmdFont_, &QPushButton::clicked, this, &ReportOptionsDialog::chooseFont);
  auto* lblOrientation = new QLabel(QStringLiteral("Orientation"), format);
  cboOrientation_ = new QComboBox(format);
  for (const std::string& name : app_.vocabulary.OrientationNames) cboOrientation_->addItem(ToQString(name));
  cboOrientation_->setCurrentIndex(o.Orientation);
  lblOrientation->setBuddy(cboOrientation_);
  chkCompact_ = new QCheckBox(QStringLiteral("Co&mpact"), format);
  chkCompact_->setChecked(o.Compact != 0);
  format_layout->addWidget(lblFont, 2, 0);
  format_layout->addWidget(cmdFont_, 2, 1, 1, 2);
  format_layout->addWidget(lblOrientation, 3, 0);
  format_layout->addWidget(cboOrientation_, 3, 1, 1, 2);
  format_layout->addWidget(chkCompact_, 4, 0, 1, 3);
  right->addWidget(format);

  auto* naming = new QGroupBox(QStringLiteral("Name Construction"), this);
  auto* naming_layout = new QGridLayout(naming);
  for (int d = 1; d <= 7; ++d) {
    auto* label = new QLabel(QString::fromLatin1(kNaming[d - 1]), naming);
    auto* list = new QComboBox(naming);
    for (const std::string& name : app_.vocabulary.NameDisplayNames) list->addItem(ToQString(name));
    list->setCurrentIndex(o.Naming[static_cast<std::size_t>(d)]);
    label->setBuddy(list);
    cboNaming_[static_cast<std::size_t>(d - 1)] = list;
    naming_layout->addWidget(label, d - 1, 0);
    naming_layout->addWidget(list, d - 1, 1);
  }
  right->addWidget(naming);

  cmdItems_ = new QPushButton(QStringLiteral("&Item Reporting"), this);
  cmdXRef_ = new QPushButton(QStringLiteral("&XRef Reporting"), this);
  auto* more = new QHBoxLayout;
  more->addWidget(cmdItems_);
  more->addWidget(cmdXRef_);
  more->addStretch();
  bodyLayout()->addLayout(more);
  connect(cmdItems_, &QPushButton::clicked, this, [this] {
    ItemSettingsDialog items(app_, host_, ItemSettingsSetup::Reporting, this);
    items.run();
  });
  connect(cmdXRef_, &QPushButton::clicked, this, [this] {
    XRefOptionsDialog xref(app_, host_, this);
    xref.run();
  });

  showSection();
  showFont();
}

int& ReportOptionsDialog::sectionBits(int level) {
  return level == 2 ? copy_.LocalSection : level == 1 ? copy_.ModuleSection : copy_.ProjectSection;
}

void ReportOptionsDialog::showSection() {
  const int bits = sectionBits(tabSections_->currentIndex());
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    const QSignalBlocker block(parts_[i]);
    parts_[i]->setChecked((bits & (1 << i)) != 0);
  }
}

void ReportOptionsDialog::showFont() {
  const FontSpec& font = copy_.ViewerFont;
  cmdFont_->setText(font.Name.empty() ? QStringLiteral("...")
                                      : ToQString(font.Name) + QStringLiteral(", %1").arg(font.Size));
}

void ReportOptionsDialog::chooseFont() {
  if (const std::optional<FontSpec> chosen = choose_font_(copy_.ViewerFont)) {
    copy_.ViewerFont = *chosen;
    showFont();
  }
}

bool ReportOptionsDialog::store() {
  // The printer must be able to set the report font before the page can be
  // worked out with it.
  const PrinterMetrics metrics = host_.Printer(copy_.ViewerFont.Name, copy_.ViewerFont.Size);
  if (metrics.Present && !metrics.FontAvailable) chooseFont();

  Options& o = app_.options;
  for (std::size_t i = 0; i < content_.size(); ++i) StoreCheck(o.*kContent[i].Field, content_[i]);
  o.ProjectSection = copy_.ProjectSection;
  o.ModuleSection = copy_.ModuleSection;
  o.LocalSection = copy_.LocalSection;
  o.HMargins = copy_.HMargins;
  o.VMargins = copy_.VMargins;
  o.ViewerFont = copy_.ViewerFont;
  StoreChoice(o.Orientation, copy_.Orientation, cboOrientation_->currentIndex());
  StoreCheck(o.Compact, chkCompact_);
  for (int d = 1; d <= 7; ++d)
    StoreChoice(o.Naming[static_cast<std::size_t>(d)], copy_.Naming[static_cast<std::size_t>(d)],
                cboNaming_[static_cast<std::size_t>(d - 1)]->currentIndex());
  UpdatePageGeometry(host_, o);
  ReportLayoutStrings(o);
  return true;
}

}  // namespace tlx
