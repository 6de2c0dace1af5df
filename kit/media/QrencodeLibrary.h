#pragma once
// libqrencode, loaded when a QR code is first made instead of at the
// program's start.  It is linked into a module of its own
// (kit_qrencode_module) that hands back a table of the functions used here;
// the code makers include this header instead of the library's and call it
// by its own names, each call going through the table.  Making a code calls
// library() first and makes none when it is null.

#include <qrencode.h>

#include "kit/foundation/ModuleTable.h"

#define KIT_QRENCODE_FUNCTIONS(X) \
    X(QRcode_encodeData) \
    X(QRcode_encodeString) \
    X(QRcode_free)

namespace kit::qrencodelib {

KIT_MODULE_TABLE(KIT_QRENCODE_FUNCTIONS)

}  // namespace kit::qrencodelib

#ifndef KIT_QRENCODE_MODULE
#define QRcode_encodeData(...) ::kit::qrencodelib::functions().QRcode_encodeData(__VA_ARGS__)
#define QRcode_encodeString(...) ::kit::qrencodelib::functions().QRcode_encodeString(__VA_ARGS__)
#define QRcode_free(...) ::kit::qrencodelib::functions().QRcode_free(__VA_ARGS__)
#endif
