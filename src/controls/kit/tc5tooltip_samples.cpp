// The tooltip's built-in samples (DatosExamp), the child windows of a window by class (AGETCHILDS)
// and the picture-or-icon loader (LOADIMAGEEX2) of the tooltip's module.
#include <array>

#include "controls/kit/tc5tooltip.h"
#include "gui/bitmap.h"
#include "gui/window_classes.h"
#include "os/file.h"
#include "os/share.h"

namespace controls {

namespace {

struct Sample {
  const char* header;
  const char* body;
  const char* foot;
  const char* bmpHeader;
  const char* bmpLeft;
  const char* bmpFoot;
};

// Nine looks of the tooltip: header alone, body alone, with and without pictures and foot.
constexpr std::array<Sample, 9> kSamples{{
    {"Nuevo documento", "Crea un documento nuevo en la empresa activa.", "Pulse F1 para más ayuda", "", "", ""},
    {"Guardar", "Guarda los cambios del documento activo.", "", "", "", ""},
    {"", "Imprime el documento activo en la impresora predeterminada.", "", "", "", ""},
    {"Copia de seguridad",
     "Copia los datos de las empresas seleccionadas en la unidad o carpeta que elija.",
     "Pulse F1 para más ayuda", "", "BMP_COPIA", "BMP_AYUDA"},
    {"Clientes", "Fichero de clientes: altas, bajas y modificaciones.", "Alt + C", "BMP_CLIENTES", "", ""},
    {"Buscar", "Busca un texto en la columna activa del listado.", "Ctrl + B", "", "BMP_BUSCAR", ""},
    {"Atención", "Hay procesos abiertos por otros usuarios. Ciérrelos antes de continuar.", "", "BMP_ATENCION",
     "", ""},
    {"Zarn Responde", "Consulte las respuestas a las preguntas más frecuentes.", "www.zarn.es", "", "",
     "BMP_WEB"},
    {"Salir", "Cierra el programa.", "Alt + F4", "", "", ""},
}};

}  // namespace

void TC5Tooltip::DatosExamp(int nSample) {
  aTabla.clear();
  if (nSample < 1 || nSample > static_cast<int>(kSamples.size())) {
    cHeader = "Unnamed";
    cBody = "";
    cFoot = "";
    cBmpHeader = cBmpLeft = cBmpFoot = "";
    return;
  }
  const Sample& s = kSamples[static_cast<std::size_t>(nSample - 1)];
  cHeader = s.header;
  cBody = s.body;
  cFoot = s.foot;
  cBmpHeader = s.bmpHeader;
  cBmpLeft = s.bmpLeft;
  cBmpFoot = s.bmpFoot;
}

std::vector<int> AGETCHILDS(int hWnd, std::string_view cClass) { return gui::childWindows(hWnd, cClass); }

namespace {

// An icon file begins with a reserved zero word and the type word 1 (little-endian).
bool isIconFile(std::string_view file) {
  auto f = os::OpenFile::open(file, os::AccessMode::ReadOnly, os::ShareMode::Shared);
  if (!f) return false;
  char head[4] = {};
  const std::optional<std::size_t> got = f->readAt(0, head, sizeof head);
  (void)f->close();
  return got && *got == sizeof head && head[0] == 0 && head[1] == 0 && head[2] == 1 && head[3] == 0;
}

}  // namespace

LoadedImage LOADIMAGEEX2(std::string_view cName) {
  LoadedImage loaded;
  if (cName.empty()) return loaded;
  if ((loaded.picture = gui::findResourceBitmap(cName))) return loaded;
  // The image loader reads pictures, not icons: an icon file is taken as the icon it holds.
  if (os::fileExists(cName) && isIconFile(cName)) {
    loaded.picture = gui::loadBitmapFile(cName);
    loaded.lIcon = loaded.picture.has_value();
    return loaded;
  }
  loaded.picture = gui::loadBitmapFile(cName);
  return loaded;
}

}  // namespace controls
