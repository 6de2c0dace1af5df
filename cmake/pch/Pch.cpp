// The translation unit that carries the shared precompiled headers; the
// headers themselves come from target_precompile_headers.
