// Report page layout (see report_layout.h).
#include "reports/report_layout.h"

#include <algorithm>
#include <cmath>

#include "app/app_state.h"
#include "text/numeric.h"

namespace tlx {

int UsableWidth(const Options& options) { return std::max(0, options.TextCols - options.MargCols); }

std::string UnderlineTitle(const Options& options, const std::string& text) {
  std::string title;
  AppendUnderlineTitle(title, options, text);
  return title;
}

void AppendUnderlineTitle(std::string& out, const Options& options, std::string_view text) {
  // Laid out in room made once: the title and its rule are of one length.
  const std::string_view margin = options.MarginText;
  const std::size_t from = out.size();
  out.resize(from + 2 * (margin.size() + text.size() + 2));
  char* at = out.data() + from;
  for (int line = 0; line < 2; ++line) {
    at = std::copy(margin.begin(), margin.end(), at);
    at = line == 0 ? std::copy(text.begin(), text.end(), at) : std::fill_n(at, text.size(), '=');
    *at++ = '\r';
    *at++ = '\n';
  }
}

std::string FullWidthTitle(const Options& options, const std::string& text) {
  std::string title;
  AppendFullWidthTitle(title, options, text);
  return title;
}

void AppendFullWidthTitle(std::string& out, const Options& options, std::string_view text) {
  const std::size_t width = static_cast<std::size_t>(UsableWidth(options));
  const std::string& margin = options.MarginText;
  const std::size_t shown = std::min(width, text.size());
  out.reserve(out.size() + 3 * CrLf.size() + 2 * margin.size() + 2 * width);
  out += CrLf;
  out += margin;
  out.append(text.data(), shown);
  out.append(width - shown, ' ');
  out += CrLf;
  out += margin;
  out.append(width, '=');
  out += CrLf;
}

namespace {

// The least number of quarter inches that covers a border (inches).
int QuarterInchesCovering(double border) {
  if (!(border > 0)) return 0;
  // A border measured as a whole number of quarters, give or take the
  // printer's rounding, is that number.
  return static_cast<int>(std::ceil(border / 0.25 - 1e-6));
}

}  // namespace

PageGeometry ComputePageGeometry(const PrinterMetrics& m, int h_margins, int v_margins, bool landscape) {
  PageGeometry g;
  const int per_inch_across = CIntRound(1.0 / m.CharWidth);
  const int per_inch_down = CIntRound(1.0 / m.LineHeight);
  g.MargCols = CIntRound(h_margins * 0.25 * per_inch_across);
  g.MargRows = CIntRound(v_margins * 0.25 * per_inch_down);
  double width = m.PrintableWidth, height = m.PrintableHeight;
  double paper_width = m.PaperWidth, paper_height = m.PaperHeight;
  if (landscape && height > width) {
    std::swap(width, height);
    std::swap(paper_width, paper_height);
  }
  g.TextCols = CIntRound(width * per_inch_across - 2.0 * g.MargCols);
  g.TextRows = CIntRound(height * per_inch_down - 2.0 * g.MargRows);
  g.LinesPerPage = CIntRound(height / m.LineHeight);
  g.MinMarginAcross = QuarterInchesCovering((paper_width - width) / 2);
  g.MinMarginDown = QuarterInchesCovering((paper_height - height) / 2);
  return g;
}

bool UpdatePageGeometry(Host& host, Options& o) {
  const PrinterMetrics m = host.Printer(o.ViewerFont.Name, o.ViewerFont.Size);
  if (!m.Present) {
    if (o.ErrorBeep) host.Beep();
    host.MessageBox("No Default Printer: Can't complete report format calculations!", MsgIcon::Exclamation,
                    MsgButtons::OK, "Whoops!");
    o.MinMargin = 0;
    return false;
  }
  if (!m.FontAvailable || !(m.CharWidth > 0) || !(m.LineHeight > 0)) {
    if (o.ErrorBeep) host.Beep();
    host.MessageBox(o.ViewerFont.Name + " font not available; please select a different printer font.",
                    MsgIcon::Exclamation, MsgButtons::OK, "Whoops!");
    return false;
  }
  const PageGeometry g = ComputePageGeometry(m, o.HMargins, o.VMargins, o.Orientation == 1);
  o.MargCols = g.MargCols;
  o.MargRows = g.MargRows;
  o.TextCols = g.TextCols;
  o.TextRows = g.TextRows;
  o.LinesPerPage = g.LinesPerPage;
  if (o.LastDefaultPrinter != m.Name) {
    o.MinMargin = std::max(g.MinMarginAcross, g.MinMarginDown);
    o.LastDefaultPrinter = m.Name;
  }
  ReportLayoutStrings(o);
  return true;
}

}  // namespace tlx
