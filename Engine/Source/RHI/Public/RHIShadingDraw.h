#pragma once
// Which draw the calling thread is shading. A draw's bound textures and parameters stay as they
// are while its pixels are shaded, so a shader may keep what it read of its data rows for the
// next pixels of the same draw on the same thread; a new draw takes a new number, and with it
// the data as it is then.
#include "CoreTypes.h"

// Every module is linked when the program starts, so their per-thread values can live in the
// block the loader sets aside then and be read without a call per access.
#if defined(__GNUC__) || defined(__clang__)
#define RHI_STARTUP_THREAD_LOCAL __attribute__((tls_model("initial-exec")))
#else
#define RHI_STARTUP_THREAD_LOCAL
#endif

namespace RHIShader
{
namespace ShadingDrawPrivate
{
RHI_API extern constinit thread_local uint64 GShadingDrawId RHI_STARTUP_THREAD_LOCAL;
}

// A number no other draw of the process takes, or 0 when the thread shades no draw.
inline uint64 GetShadingDrawId() { return ShadingDrawPrivate::GShadingDrawId; }
}
