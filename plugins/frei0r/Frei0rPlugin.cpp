// The frei0r entry points of the mixer orbel_overlay: the first input is the background,
// the second the overlay picture, the output the background with the overlay drawn as
// the document says at the host's time. Every entry point is a boundary: nothing thrown
// leaves it, and a null instance (a size that could not be made) does nothing.
#include "CFrei0rInstance.h"
#include "ThreadOverlays.h"

// The header declares the entry points without C linkage for C++.
extern "C" {
#include <frei0r.h>
}

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>

#define ORBEL_FREI0R_API extern "C" __attribute__((visibility("default")))

namespace {

enum ParamIndex { kDocument = 0, kTimeUnit = 1, kFrameRate = 2, kMode = 3, kParamCount = 4 };

CFrei0rInstance* InstanceOf(f0r_instance_t instance) noexcept
{
    return static_cast<CFrei0rInstance*>(instance);
}

// The output when the draw failed: the background, with the cause reported once.
void PassBackground(CFrei0rInstance& rSelf, const char* sCause, const uint8_t* pBackground, uint8_t* pOut) noexcept
{
    try {
        rSelf.Report(std::string("cannot be drawn: ") + sCause + "; the background passes unchanged");
    } catch (...) {
    }
    if (pBackground != pOut)
        std::memcpy(pOut, pBackground, static_cast<size_t>(rSelf.Width()) * rSelf.Height() * 4);
}

} // namespace

ORBEL_FREI0R_API int f0r_init()
{
    return 1;
}

ORBEL_FREI0R_API void f0r_deinit() {}

ORBEL_FREI0R_API void f0r_get_plugin_info(f0r_plugin_info_t* info)
{
    info->name = "orbel_overlay";
    info->author = "Orbel";
    info->plugin_type = F0R_PLUGIN_TYPE_MIXER2;
    info->color_model = F0R_COLOR_MODEL_RGBA8888;
    info->frei0r_version = FREI0R_MAJOR_VERSION;
    info->major_version = 0;
    info->minor_version = 1;
    info->num_params = kParamCount;
    info->explanation = "Draws the second input over the first as an overlay configuration document says: "
                        "moved along its path, scaled, turned, keyed and faded at the host's time";
}

ORBEL_FREI0R_API void f0r_get_param_info(f0r_param_info_t* info, int index)
{
    switch (index) {
    case kDocument:
        info->name = "document";
        info->type = F0R_PARAM_STRING;
        info->explanation = "Path of the overlay configuration document (XML)";
        break;
    case kTimeUnit:
        info->name = "time_unit";
        info->type = F0R_PARAM_STRING;
        info->explanation = "Unit of the document's times: seconds (default), milliseconds or frames";
        break;
    case kFrameRate:
        info->name = "frame_rate";
        info->type = F0R_PARAM_DOUBLE;
        info->explanation = "Frames per second, for the frames unit only (default 25)";
        break;
    case kMode:
        info->name = "mode";
        info->type = F0R_PARAM_STRING;
        info->explanation = "Drawing mode: document (default: bgra when the root element is <bgra>), bgra or ordinary";
        break;
    default:
        break;
    }
}

ORBEL_FREI0R_API f0r_instance_t f0r_construct(unsigned int width, unsigned int height)
{
    // Frames of the media components hold at most 2^31 - 1 bytes.
    if (width == 0 || height == 0 || static_cast<uint64_t>(width) * height > INT32_MAX / 4) {
        std::fprintf(stderr, "orbel_overlay: a %ux%u picture is not supported\n", width, height);
        return nullptr;
    }
    try {
        return new CFrei0rInstance(width, height);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orbel_overlay: %s\n", e.what());
        return nullptr;
    }
}

ORBEL_FREI0R_API void f0r_destruct(f0r_instance_t instance)
{
    CFrei0rInstance* self = InstanceOf(instance);
    if (!self)
        return;
    // This thread's overlay goes now; other threads' go at their next draw or their end.
    ForgetThreadOverlay(*self);
    delete self;
}

ORBEL_FREI0R_API void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int index)
{
    CFrei0rInstance* self = InstanceOf(instance);
    if (!self || !param)
        return;
    try {
        switch (index) {
        case kDocument:
            self->SetDocumentPath(*static_cast<f0r_param_string*>(param));
            break;
        case kTimeUnit:
            self->SetTimeUnit(*static_cast<f0r_param_string*>(param));
            break;
        case kFrameRate:
            self->SetFrameRate(*static_cast<f0r_param_double*>(param));
            break;
        case kMode:
            self->SetMode(*static_cast<f0r_param_string*>(param));
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orbel_overlay: %s\n", e.what());
    }
}

ORBEL_FREI0R_API void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int index)
{
    CFrei0rInstance* self = InstanceOf(instance);
    if (!self || !param)
        return;
    // String parameters are handed out as the instance's own text, valid until set again.
    switch (index) {
    case kDocument:
        *static_cast<f0r_param_string*>(param) = const_cast<char*>(self->DocumentPath());
        break;
    case kTimeUnit:
        *static_cast<f0r_param_string*>(param) = const_cast<char*>(self->TimeUnitName());
        break;
    case kFrameRate:
        *static_cast<f0r_param_double*>(param) = self->FrameRate();
        break;
    case kMode:
        *static_cast<f0r_param_string*>(param) = const_cast<char*>(self->ModeName());
        break;
    default:
        break;
    }
}

ORBEL_FREI0R_API void f0r_update2(f0r_instance_t instance, double time, const uint32_t* inframe1,
                                  const uint32_t* inframe2, const uint32_t* inframe3, uint32_t* outframe)
{
    CFrei0rInstance* self = InstanceOf(instance);
    if (!self || !inframe1 || !outframe)
        return;
    const auto* background = reinterpret_cast<const uint8_t*>(inframe1);
    auto* out = reinterpret_cast<uint8_t*>(outframe);
    try {
        ThreadOverlayOf(*self).Update(time, background, reinterpret_cast<const uint8_t*>(inframe2), out);
    } catch (const std::exception& e) {
        PassBackground(*self, e.what(), background, out);
    } catch (...) {
        PassBackground(*self, "an unexpected failure", background, out);
    }
}

ORBEL_FREI0R_API void f0r_update(f0r_instance_t instance, double time, const uint32_t* inframe, uint32_t* outframe)
{
    f0r_update2(instance, time, inframe, nullptr, nullptr, outframe);
}
