/*
 * Puts a table of function pointers between the stream code and libav. One list of names lays out
 * the table, the same list goes to the module's entry in AvModule.cpp, and a macro for each name
 * redirects the calls. A call runs from its macro to functions(), which returns the table that
 * library() loaded once and kept, and on through the pointer found there. functions() dereferences
 * that pointer without a check, so the test of library() has to come before the first libav call.
 * A function newly needed takes two edits here: its name in the list and its macro further down.
 */
#pragma once
// libav, loaded when a stream first needs it instead of at the program's
// start: its libraries bring some sixty others along, most of the dynamic
// loader's work at launch.  libav is linked into a module of its own
// (kit_av_module) that hands back a table of the functions used here.  The
// sources that code, play and publish streams include this header instead of
// libav's and call libav's functions by their own names: the macros below
// send each call through the table.  They call library() first (at the
// start of a stream, an encoder or a decoder) and give up when it is null.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// The order here is the order of the fields in Functions. AvLibrary.cpp casts what the loader
// returns to that type, and the cast compares no layouts, so the program and the module have to be
// built from the same list: with one name more on one side, later calls would land on a
// neighbouring function. A name listed without a macro below still compiles, but calls to it refer
// to libav's own symbol and need libav at link time. A macro without an entry here fails to
// compile where it is used, as there is no such field.
#define KIT_AV_FUNCTIONS(X) \
    X(av_channel_layout_copy) \
    X(av_channel_layout_default) \
    X(av_channel_layout_uninit) \
    X(av_dict_free) \
    X(av_dict_set) \
    X(av_find_best_stream) \
    X(av_find_input_format) \
    X(av_frame_alloc) \
    X(av_frame_free) \
    X(av_frame_get_buffer) \
    X(av_frame_make_writable) \
    X(av_frame_unref) \
    X(av_freep) \
    X(av_interleaved_write_frame) \
    X(av_log_set_level) \
    X(av_mallocz) \
    X(av_new_packet) \
    X(av_opt_set) \
    X(av_packet_alloc) \
    X(av_packet_free) \
    X(av_packet_get_side_data) \
    X(av_packet_rescale_ts) \
    X(av_packet_unref) \
    X(av_read_frame) \
    X(av_samples_set_silence) \
    X(av_seek_frame) \
    X(av_strerror) \
    X(av_write_trailer) \
    X(avcodec_alloc_context3) \
    X(avcodec_find_decoder) \
    X(avcodec_find_encoder) \
    X(avcodec_find_encoder_by_name) \
    X(avcodec_flush_buffers) \
    X(avcodec_free_context) \
    X(avcodec_open2) \
    X(avcodec_parameters_from_context) \
    X(avcodec_parameters_to_context) \
    X(avcodec_receive_frame) \
    X(avcodec_receive_packet) \
    X(avcodec_send_frame) \
    X(avcodec_send_packet) \
    X(avformat_alloc_context) \
    X(avformat_alloc_output_context2) \
    X(avformat_close_input) \
    X(avformat_find_stream_info) \
    X(avformat_free_context) \
    X(avformat_new_stream) \
    X(avformat_open_input) \
    X(avformat_seek_file) \
    X(avformat_write_header) \
    X(avio_closep) \
    X(avio_open2) \
    X(swr_alloc_set_opts2) \
    X(swr_convert) \
    X(swr_free) \
    X(swr_get_out_samples) \
    X(swr_init) \
    X(sws_freeContext) \
    X(sws_getCachedContext) \
    X(sws_getContext) \
    X(sws_scale)

namespace kit::av {

struct Functions {
// Each field bears the name of the function it points to, so the leading :: is needed to reach
// libav's declaration from inside the struct: av_frame_alloc gives decltype(&::av_frame_alloc)
// av_frame_alloc. Taking the type from the declaration keeps arguments and results checked as in a
// direct call. decltype does not evaluate its operand, so the field leaves no reference to libav
// for the linker.
#define KIT_AV_FIELD(name) decltype(&::name) name;
    KIT_AV_FUNCTIONS(KIT_AV_FIELD)
#undef KIT_AV_FIELD
};

// The module's table, the module loaded on the first call (its libraries
// quiet); null, logged once, when it cannot be loaded.  Safe from any thread.
const Functions* library();
// The table, once library() has given it.
const Functions& functions();

}  // namespace kit::av

#ifndef KIT_AV_MODULE
// Skipped when KIT_AV_MODULE is defined, as AvModule.cpp does before its include, so that there
// the names keep meaning libav's own functions. Elsewhere av_dict_set(&d, k, v, 0) becomes
// ::kit::av::functions().av_dict_set(&d, k, v, 0); a macro does not expand again inside its own
// expansion, so the inner name is read as the field. Only a name followed by "(" is replaced:
// &av_dict_set would still refer to libav's symbol.
#define av_channel_layout_copy(...) ::kit::av::functions().av_channel_layout_copy(__VA_ARGS__)
#define av_channel_layout_default(...) ::kit::av::functions().av_channel_layout_default(__VA_ARGS__)
#define av_channel_layout_uninit(...) ::kit::av::functions().av_channel_layout_uninit(__VA_ARGS__)
#define av_dict_free(...) ::kit::av::functions().av_dict_free(__VA_ARGS__)
#define av_dict_set(...) ::kit::av::functions().av_dict_set(__VA_ARGS__)
#define av_find_best_stream(...) ::kit::av::functions().av_find_best_stream(__VA_ARGS__)
#define av_find_input_format(...) ::kit::av::functions().av_find_input_format(__VA_ARGS__)
// With no arguments __VA_ARGS__ is empty, so av_frame_alloc() becomes a plain call with empty
// parentheses.
#define av_frame_alloc(...) ::kit::av::functions().av_frame_alloc(__VA_ARGS__)
#define av_frame_free(...) ::kit::av::functions().av_frame_free(__VA_ARGS__)
#define av_frame_get_buffer(...) ::kit::av::functions().av_frame_get_buffer(__VA_ARGS__)
#define av_frame_make_writable(...) ::kit::av::functions().av_frame_make_writable(__VA_ARGS__)
#define av_frame_unref(...) ::kit::av::functions().av_frame_unref(__VA_ARGS__)
#define av_freep(...) ::kit::av::functions().av_freep(__VA_ARGS__)
#define av_interleaved_write_frame(...) ::kit::av::functions().av_interleaved_write_frame(__VA_ARGS__)
// loadModule() calls this one as (table->av_log_set_level)(...): the closing parenthesis after the
// name keeps the macro out, which matters because library() is still initializing its table at
// that point.
#define av_log_set_level(...) ::kit::av::functions().av_log_set_level(__VA_ARGS__)
#define av_mallocz(...) ::kit::av::functions().av_mallocz(__VA_ARGS__)
#define av_new_packet(...) ::kit::av::functions().av_new_packet(__VA_ARGS__)
#define av_opt_set(...) ::kit::av::functions().av_opt_set(__VA_ARGS__)
#define av_packet_alloc(...) ::kit::av::functions().av_packet_alloc(__VA_ARGS__)
#define av_packet_free(...) ::kit::av::functions().av_packet_free(__VA_ARGS__)
#define av_packet_get_side_data(...) ::kit::av::functions().av_packet_get_side_data(__VA_ARGS__)
#define av_packet_rescale_ts(...) ::kit::av::functions().av_packet_rescale_ts(__VA_ARGS__)
#define av_packet_unref(...) ::kit::av::functions().av_packet_unref(__VA_ARGS__)
#define av_read_frame(...) ::kit::av::functions().av_read_frame(__VA_ARGS__)
#define av_samples_set_silence(...) ::kit::av::functions().av_samples_set_silence(__VA_ARGS__)
#define av_seek_frame(...) ::kit::av::functions().av_seek_frame(__VA_ARGS__)
#define av_strerror(...) ::kit::av::functions().av_strerror(__VA_ARGS__)
#define av_write_trailer(...) ::kit::av::functions().av_write_trailer(__VA_ARGS__)
// Arguments are expanded first, so in avcodec_alloc_context3(avcodec_find_decoder(id)) both calls
// go through the table.
#define avcodec_alloc_context3(...) ::kit::av::functions().avcodec_alloc_context3(__VA_ARGS__)
#define avcodec_find_decoder(...) ::kit::av::functions().avcodec_find_decoder(__VA_ARGS__)
#define avcodec_find_encoder(...) ::kit::av::functions().avcodec_find_encoder(__VA_ARGS__)
#define avcodec_find_encoder_by_name(...) ::kit::av::functions().avcodec_find_encoder_by_name(__VA_ARGS__)
#define avcodec_flush_buffers(...) ::kit::av::functions().avcodec_flush_buffers(__VA_ARGS__)
#define avcodec_free_context(...) ::kit::av::functions().avcodec_free_context(__VA_ARGS__)
#define avcodec_open2(...) ::kit::av::functions().avcodec_open2(__VA_ARGS__)
#define avcodec_parameters_from_context(...) ::kit::av::functions().avcodec_parameters_from_context(__VA_ARGS__)
#define avcodec_parameters_to_context(...) ::kit::av::functions().avcodec_parameters_to_context(__VA_ARGS__)
#define avcodec_receive_frame(...) ::kit::av::functions().avcodec_receive_frame(__VA_ARGS__)
#define avcodec_receive_packet(...) ::kit::av::functions().avcodec_receive_packet(__VA_ARGS__)
#define avcodec_send_frame(...) ::kit::av::functions().avcodec_send_frame(__VA_ARGS__)
#define avcodec_send_packet(...) ::kit::av::functions().avcodec_send_packet(__VA_ARGS__)
#define avformat_alloc_context(...) ::kit::av::functions().avformat_alloc_context(__VA_ARGS__)
#define avformat_alloc_output_context2(...) ::kit::av::functions().avformat_alloc_output_context2(__VA_ARGS__)
#define avformat_close_input(...) ::kit::av::functions().avformat_close_input(__VA_ARGS__)
#define avformat_find_stream_info(...) ::kit::av::functions().avformat_find_stream_info(__VA_ARGS__)
#define avformat_free_context(...) ::kit::av::functions().avformat_free_context(__VA_ARGS__)
#define avformat_new_stream(...) ::kit::av::functions().avformat_new_stream(__VA_ARGS__)
#define avformat_open_input(...) ::kit::av::functions().avformat_open_input(__VA_ARGS__)
#define avformat_seek_file(...) ::kit::av::functions().avformat_seek_file(__VA_ARGS__)
#define avformat_write_header(...) ::kit::av::functions().avformat_write_header(__VA_ARGS__)
#define avio_closep(...) ::kit::av::functions().avio_closep(__VA_ARGS__)
#define avio_open2(...) ::kit::av::functions().avio_open2(__VA_ARGS__)
#define swr_alloc_set_opts2(...) ::kit::av::functions().swr_alloc_set_opts2(__VA_ARGS__)
#define swr_convert(...) ::kit::av::functions().swr_convert(__VA_ARGS__)
#define swr_free(...) ::kit::av::functions().swr_free(__VA_ARGS__)
#define swr_get_out_samples(...) ::kit::av::functions().swr_get_out_samples(__VA_ARGS__)
#define swr_init(...) ::kit::av::functions().swr_init(__VA_ARGS__)
// Takes the context itself, not its address as swr_free does, so the caller's pointer is not reset
// and has to be cleared by hand if it is kept.
#define sws_freeContext(...) ::kit::av::functions().sws_freeContext(__VA_ARGS__)
// May free the context passed in and return another, so the result has to replace the caller's
// pointer.
#define sws_getCachedContext(...) ::kit::av::functions().sws_getCachedContext(__VA_ARGS__)
#define sws_getContext(...) ::kit::av::functions().sws_getContext(__VA_ARGS__)
#define sws_scale(...) ::kit::av::functions().sws_scale(__VA_ARGS__)
#endif
