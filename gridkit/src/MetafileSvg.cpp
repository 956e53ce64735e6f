/*
 * Converts metafile bytes to SVG bytes with two C libraries, one for each kind of metafile. Both
 * functions hand the library a copy of the input, copy its output into a QByteArray and give the
 * library's buffer back.
 */
#include "MetafileSvg.h"

#include <cstdlib>
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

namespace vtx::gridkit {

QByteArray enhancedMetafileSvg(const QByteArray& data) {
    generatorOptions options{};
    options.nameSpace = const_cast<char*>("svg");
    options.emfplus = true;
    options.svgDelimiter = true;
    QByteArray input = data; // the converter takes a writable buffer
    char* out = nullptr;
    size_t length = 0;
    const int converted = emf2svg(input.data(), size_t(input.size()), &out, &length, &options);
    QByteArray svg = converted && out ? QByteArray(out, qsizetype(length)) : QByteArray();
    // The converter allocates the buffer with malloc; freeing null does nothing.
    std::free(out);
    return svg;
}

QByteArray placeableMetafileSvg(const QByteArray& data) {
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    wmfAPI* api = nullptr;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None)
        return {};           // the library has let go of what it made
    QByteArray input = data; // the reader takes a writable buffer
    QByteArray svg;
    wmf_svg_t* device = WMF_SVG_GetData(api);
    wmfD_Rect bounds{};
    unsigned int width = 0;
    unsigned int height = 0;
    // Each step needs the one before: the scan finds the bounds, and the display size, here at 96
    // dots per inch, is worked out from the scanned file.
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(input.data()), long(input.size())) == wmf_E_None &&
        wmf_scan(api, 0, &bounds) == wmf_E_None &&
        wmf_display_size(api, &width, &height, 96, 96) == wmf_E_None) {
        device->bbox = bounds;
        device->width = width;
        device->height = height;
        device->flags |= WMF_SVG_INLINE_IMAGES;
        // Without a file the stream collects its output in memory.
        device->out = wmf_stream_create(api, nullptr);
        const bool played = wmf_play(api, 0, &bounds) == wmf_E_None;
        char* out = nullptr;
        unsigned long length = 0;
        // Destroying the stream is what hands over the collected bytes, so it happens even after a
        // failed play, whose output is then dropped.
        wmf_stream_destroy(api, device->out, &out, &length);
        if (played && out)
            svg = QByteArray(out, qsizetype(length));
        // This buffer belongs to the library's own allocator and must go back before the api
        // object is destroyed.
        if (out)
            wmf_free(api, out);
        wmf_mem_close(api);
    }
    wmf_api_destroy(api);
    return svg;
}

} // namespace vtx::gridkit
