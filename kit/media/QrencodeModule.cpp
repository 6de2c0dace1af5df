// The module that links libqrencode.  The QR code makers load it when a code
// is first made and call the library through the table it hands back.

#define KIT_QRENCODE_MODULE
#include "kit/foundation/ModuleTable.h"
#include "kit/media/QrencodeLibrary.h"

KIT_MODULE_ENTRY(kit_qrencode_functions, kit::qrencodelib::Functions, KIT_QRENCODE_FUNCTIONS)
