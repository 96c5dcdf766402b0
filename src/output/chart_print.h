// Printing routines of the chart module that the chart window itself does not use: the dialog that
// asks where on the page the chart goes, the chart's page file, and a previewed print job of the
// chart at a position in centimetres scaled to the paper's width; with the unit conversions.
#pragma once

#include <optional>
#include <string>

namespace output {

class TGraph;

// Pixels to centimetres and back at a resolution in pixels per inch (across or down).
double NWPIX2CM(double nPixels, int nLogPixelsX);
double NHPIX2CM(double nPixels, int nLogPixelsY);
int NWCM2PIX(double nCm, int nLogPixelsX);
int NHCM2PIX(double nCm, int nLogPixelsY);

// What the "Imprimir" dialog asks: the chart's rectangle in centimetres and what to print
// (1 "&Grafica", 2 "&Imagen").
struct ChartPrintCoords {
  double nTop = 2.5;
  double nLeft = 3.5;
  double nHeight = 6.5;
  double nWidth = 14.5;
  int nChoice = 1;
};

// GETPRTCOORS(oGraph): the dialog "Imprimir"; accepting calls TGPRINT. nullopt when cancelled.
std::optional<ChartPrintCoords> GETPRTCOORS(TGraph& oGraph);
// TGPRINT(oGraph): writes the chart's page file (TGraph::Metafile); answers its path, "" on failure.
std::string TGPRINT(TGraph& oGraph);
// TGPRINT2(oGraph, top, left): the chart on a previewed job "TGraph print", at (top, left) in
// centimetres, as wide as the paper less 2 cm and as high as its proportions give. The paper is the
// default printer's form (the hook LGETPRNDEFEFCTO names the printer) or, without the hook or the
// form, the job's page. False when nothing could be printed.
bool TGPRINT2(TGraph& oGraph, double nTop, double nLeft);

}  // namespace output
