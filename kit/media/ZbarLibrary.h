#pragma once
// zbar, loaded when a picture is first read for codes instead of at the
// program's start: it brings a dozen libraries along (a display protocol,
// a video capture layer, a message bus and what that links) for one screen
// that scans codes.  zbar is linked into a module of its own
// (kit_zbar_module) that hands back a table of the functions used here; the
// code reader includes this header instead of zbar's and calls zbar by its
// own names, each call going through the table.  Reading calls library()
// first and finds nothing when it is null.

#include <zbar.h>

#define KIT_ZBAR_FUNCTIONS(X) \
    X(zbar_image_create) \
    X(zbar_image_destroy) \
    X(zbar_image_first_symbol) \
    X(zbar_image_scanner_create) \
    X(zbar_image_scanner_destroy) \
    X(zbar_image_scanner_set_config) \
    X(zbar_image_set_data) \
    X(zbar_image_set_format) \
    X(zbar_image_set_size) \
    X(zbar_scan_image) \
    X(zbar_symbol_get_data) \
    X(zbar_symbol_get_data_length) \
    X(zbar_symbol_get_loc_size) \
    X(zbar_symbol_get_loc_x) \
    X(zbar_symbol_get_loc_y) \
    X(zbar_symbol_get_type) \
    X(zbar_symbol_next)

namespace kit::zbarlib {

struct Functions {
#define KIT_ZBAR_FIELD(name) decltype(&::zbar::name) name;
    KIT_ZBAR_FUNCTIONS(KIT_ZBAR_FIELD)
#undef KIT_ZBAR_FIELD
};

// The module's table, the module loaded on the first call; null, logged
// once, when it cannot be loaded.  Safe from any thread.
const Functions* library();
// The table, loaded on first use.
const Functions& functions();

}  // namespace kit::zbarlib

#ifndef KIT_ZBAR_MODULE
#define zbar_image_create(...) ::kit::zbarlib::functions().zbar_image_create(__VA_ARGS__)
#define zbar_image_destroy(...) ::kit::zbarlib::functions().zbar_image_destroy(__VA_ARGS__)
#define zbar_image_first_symbol(...) ::kit::zbarlib::functions().zbar_image_first_symbol(__VA_ARGS__)
#define zbar_image_scanner_create(...) ::kit::zbarlib::functions().zbar_image_scanner_create(__VA_ARGS__)
#define zbar_image_scanner_destroy(...) ::kit::zbarlib::functions().zbar_image_scanner_destroy(__VA_ARGS__)
#define zbar_image_scanner_set_config(...) ::kit::zbarlib::functions().zbar_image_scanner_set_config(__VA_ARGS__)
#define zbar_image_set_data(...) ::kit::zbarlib::functions().zbar_image_set_data(__VA_ARGS__)
#define zbar_image_set_format(...) ::kit::zbarlib::functions().zbar_image_set_format(__VA_ARGS__)
#define zbar_image_set_size(...) ::kit::zbarlib::functions().zbar_image_set_size(__VA_ARGS__)
#define zbar_scan_image(...) ::kit::zbarlib::functions().zbar_scan_image(__VA_ARGS__)
#define zbar_symbol_get_data(...) ::kit::zbarlib::functions().zbar_symbol_get_data(__VA_ARGS__)
#define zbar_symbol_get_data_length(...) ::kit::zbarlib::functions().zbar_symbol_get_data_length(__VA_ARGS__)
#define zbar_symbol_get_loc_size(...) ::kit::zbarlib::functions().zbar_symbol_get_loc_size(__VA_ARGS__)
#define zbar_symbol_get_loc_x(...) ::kit::zbarlib::functions().zbar_symbol_get_loc_x(__VA_ARGS__)
#define zbar_symbol_get_loc_y(...) ::kit::zbarlib::functions().zbar_symbol_get_loc_y(__VA_ARGS__)
#define zbar_symbol_get_type(...) ::kit::zbarlib::functions().zbar_symbol_get_type(__VA_ARGS__)
#define zbar_symbol_next(...) ::kit::zbarlib::functions().zbar_symbol_next(__VA_ARGS__)
#endif
