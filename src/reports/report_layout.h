// Report page layout: the two title styles every report section uses, the
// usable width of a report line, and the page geometry worked out from the
// printer.
//
// Report text is monospaced and counted in characters. The margin
// (MarginText, MargCols blanks) and the rule under the report heading
// (RuleLine) are derived from the options by ReportLayoutStrings
// (app/options.h) whenever the options are read or the report options
// change. The usable width W = TextCols - MargCols is what the sections fill
// after the margin.
//
//   UnderlineTitle("Title")   ->  margin "Title" CrLf margin "=====" CrLf
//   FullWidthTitle("Title")   ->  CrLf margin "Title" padded to W CrLf
//                                 margin W "=" CrLf
//
// Printed as one line (the print adds a line end), an underlined title is
// the title, a rule of its length and an empty line; a full-width title is
// an empty line, the title, a rule of width W and an empty line.
//
// Page geometry (ComputePageGeometry) turns the printer's answers into the
// Viewer options: characters per inch are the rounded reciprocal of the
// printed width of "e", lines per inch that of the height of "|"; the
// margins, held in quarter inches, become MargCols and MargRows; the
// printable area (width and height swapped for Landscape when the paper is
// held upright) less the margins gives TextCols and TextRows; LinesPerPage is
// the printable height in lines. The border the printer cannot print on
// (half of paper minus printable size) is measured in whole quarter inches
// across and down; MinMargin holds the larger, the least margin that prints
// on both axes. Every rounding is VB's (halves to the even number).
#pragma once

#include <string>
#include <string_view>

#include "app/host.h"
#include "app/options.h"

namespace tlx {

// W: the width of text after the margin, never below 0.
int UsableWidth(const Options& options);

std::string UnderlineTitle(const Options& options, const std::string& text);
// Appends UnderlineTitle(text) to out.
void AppendUnderlineTitle(std::string& out, const Options& options, std::string_view text);
std::string FullWidthTitle(const Options& options, const std::string& text);
// Appends FullWidthTitle(text) to out.
void AppendFullWidthTitle(std::string& out, const Options& options, std::string_view text);

struct PageGeometry {
  int MargCols = 0, MargRows = 0, TextCols = 0, TextRows = 0, LinesPerPage = 0;
  int MinMarginAcross = 0, MinMarginDown = 0;  // quarter inches
};

// The geometry of a page for metrics that hold a usable font (CharWidth and
// LineHeight above 0), margins in quarter inches.
PageGeometry ComputePageGeometry(const PrinterMetrics& metrics, int h_margins, int v_margins, bool landscape);

// Asks the host's printer about the Viewer font and stores the geometry in
// options (MargCols, MargRows, TextCols, TextRows, LinesPerPage), measuring
// MinMargin again when the default printer is not the one it was measured
// for (LastDefaultPrinter). Without a printer the person is warned "No
// Default Printer: Can't complete report format calculations!", MinMargin
// becomes 0 and the geometry stays; a font the printer cannot set leaves it
// too ("... font not available; please select a different printer font.").
// The layout strings are recomputed. True when the geometry was computed.
bool UpdatePageGeometry(Host& host, Options& options);

}  // namespace tlx
