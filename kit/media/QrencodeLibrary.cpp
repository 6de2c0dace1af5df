/*
 * Defines the getters that load the libqrencode module and return its table.
 */
#include "kit/media/QrencodeLibrary.h"

namespace kit::qrencodelib {

KIT_MODULE_GETTERS(KIT_QRENCODE_MODULE_PATH, "kit_qrencode_functions", "QR codes")

}  // namespace kit::qrencodelib
