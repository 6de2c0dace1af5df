#pragma once
// opencore-amrnb, loaded when a voice clip is first encoded or decoded
// instead of at the program's start.  The codec is linked into a module of
// its own (kit_amr_module) that hands back a table of the functions used
// here; the codec includes this header instead of the library's and calls it
// by its own names, each call going through the table.  Coding calls
// library() first and gives up when it is null.

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include "kit/foundation/ModuleTable.h"

#define KIT_AMR_FUNCTIONS(X) \
    X(Decoder_Interface_Decode) \
    X(Decoder_Interface_exit) \
    X(Decoder_Interface_init) \
    X(Encoder_Interface_Encode) \
    X(Encoder_Interface_exit) \
    X(Encoder_Interface_init)

namespace kit::amrlib {

KIT_MODULE_TABLE(KIT_AMR_FUNCTIONS)

}  // namespace kit::amrlib

#ifndef KIT_AMR_MODULE
#define Decoder_Interface_Decode(...) ::kit::amrlib::functions().Decoder_Interface_Decode(__VA_ARGS__)
#define Decoder_Interface_exit(...) ::kit::amrlib::functions().Decoder_Interface_exit(__VA_ARGS__)
#define Decoder_Interface_init(...) ::kit::amrlib::functions().Decoder_Interface_init(__VA_ARGS__)
#define Encoder_Interface_Encode(...) ::kit::amrlib::functions().Encoder_Interface_Encode(__VA_ARGS__)
#define Encoder_Interface_exit(...) ::kit::amrlib::functions().Encoder_Interface_exit(__VA_ARGS__)
#define Encoder_Interface_init(...) ::kit::amrlib::functions().Encoder_Interface_init(__VA_ARGS__)
#endif
