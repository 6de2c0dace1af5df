#pragma once
// ICU's regular expressions, UTF conversions and character properties,
// loaded when a pattern is first matched or a character's class first asked
// for, instead of at the program's start: ICU's libraries hold two
// thousand symbol relocations and eleven thousand pointers that the loader
// would fix up at every start, for the few screens that check a text's form.
// ICU is linked into a module of its own (kit_icu_module) that hands back a
// table of the functions used here.  ICU's headers give each function its
// version in its name (uregex_open is uregex_open_72): the module and the
// regex code are compiled against the same headers, so the table's fields
// and the calls carry the same names, looked up by no one at run time.
// Callers call through the table by the functions' own names
// (`iculib::functions().uregex_open(...)`) once library() gave it.

#include <unicode/uchar.h>
#include <unicode/uregex.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include "kit/foundation/ModuleTable.h"

#define KIT_ICU_FUNCTIONS(X) \
    X(u_charType) \
    X(u_errorName) \
    X(u_hasBinaryProperty) \
    X(u_strFromUTF8WithSub) \
    X(u_strToUTF8WithSub) \
    X(uregex_clone) \
    X(uregex_close) \
    X(uregex_end) \
    X(uregex_find) \
    X(uregex_findNext) \
    X(uregex_matches) \
    X(uregex_open) \
    X(uregex_setStackLimit) \
    X(uregex_setText) \
    X(uregex_setTimeLimit) \
    X(uregex_start)

namespace kit::iculib {

KIT_MODULE_TABLE(KIT_ICU_FUNCTIONS)

}  // namespace kit::iculib
