// The report options dialog, "Report Options" (sections ReportOptions and
// Viewer): what the report holds (the project summary, file details, code
// by category, and per section level the parts of each section), its
// format (margins in quarter inches shown in inches, the report font,
// orientation, compact form) and how item names are built. "Item
// Reporting" and "XRef Reporting" open those dialogs.
//
// On OK the options are stored and the page geometry is worked out again
// from the default printer (UpdatePageGeometry), which recomputes the
// layout strings and the report-requested count; when the printer cannot
// set the report font, the font dialog comes first.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include "ui/option_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTabBar;

namespace tlx {

// A margin in quarter inches as the dialog shows it: inches, "0.0#".
QString MarginInchesText(int quarters);

class ReportOptionsDialog : public OptionDialog {
  Q_OBJECT

 public:
  ReportOptionsDialog(App& app, Host& host, QWidget* parent = nullptr);

  // How the report font is chosen (tests stand in for the font dialog):
  // the font chosen, or nullopt when cancelled.
  void setFontChooser(std::function<std::optional<FontSpec>(const FontSpec&)> chooser) {
    choose_font_ = std::move(chooser);
  }

  // 0 ProjectFileSummary, 1 ProjectFileDetails, 2 CodeByCatInfo.
  QCheckBox* contentBox(int index) const { return content_[static_cast<std::size_t>(index)]; }
  QTabBar* sectionTabs() const { return tabSections_; }
  // The parts of the section level shown: 0 Header (bit 1), 1 Summary (2),
  // 2 Details (4), 3 Cross-references (8), 4 Code (16).
  QCheckBox* sectionBox(int index) const { return parts_[static_cast<std::size_t>(index)]; }
  QScrollBar* marginBar(int index) const { return index == 1 ? hsbVMargins_ : hsbHMargins_; }
  QLabel* marginLabel(int index) const { return index == 1 ? lblVMargins_ : lblHMargins_; }
  QPushButton* fontButton() const { return cmdFont_; }
  QComboBox* orientationList() const { return cboOrientation_; }
  QCheckBox* compactBox() const { return chkCompact_; }
  // Naming digits 1 to 7.
  QComboBox* namingList(int digit) const { return cboNaming_[static_cast<std::size_t>(digit - 1)]; }
  QPushButton* itemReportingButton() const { return cmdItems_; }
  QPushButton* xrefReportingButton() const { return cmdXRef_; }

  void chooseFont();

 protected:
  bool store() override;
  int helpTopic() const override { return 600; }

 private:
  void showSection();
  void showFont();
  int& sectionBits(int level);

  std::function<std::optional<FontSpec>(const FontSpec&)> choose_font_;
  std::array<QCheckBox*, 3> content_{};
  QTabBar* tabSections_ = nullptr;
  std::array<QCheckBox*, 5> parts_{};
  QScrollBar* hsbHMargins_ = nullptr;
  QScrollBar* hsbVMargins_ = nullptr;
  QLabel* lblHMargins_ = nullptr;
  QLabel* lblVMargins_ = nullptr;
  QPushButton* cmdFont_ = nullptr;
  QComboBox* cboOrientation_ = nullptr;
  QCheckBox* chkCompact_ = nullptr;
  std::array<QComboBox*, 7> cboNaming_{};
  QPushButton* cmdItems_ = nullptr;
  QPushButton* cmdXRef_ = nullptr;
};

}  // namespace tlx
