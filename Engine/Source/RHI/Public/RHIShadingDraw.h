#pragma once
// Which draw the calling thread is shading. A draw's bound textures and parameters stay as they
// are while its pixels are shaded, so a shader may keep what it read of its data rows for the
// next pixels of the same draw on the same thread; a new draw takes a new number, and with it
// the data as it is then.
#include "CoreTypes.h"

namespace RHIShader
{
// A number no other draw of the process takes, or 0 when the thread shades no draw.
RHI_API uint64 GetShadingDrawId();
}
