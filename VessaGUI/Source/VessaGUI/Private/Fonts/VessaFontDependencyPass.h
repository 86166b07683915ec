#pragma once
// A layout pass asks a font for thousands of glyphs and metrics, and each ask first checks that
// the fallback and style fonts it depends on are still the ones (and faces) it recorded. Nothing
// a layout does replaces them, so while a pass lives on this thread each font makes that check
// once; a face loaded or released, or a font's caches reset, starts the checks afresh.
#include "CoreMinimal.h"

class UVessaUIFontData_FreeTypeRender;

namespace VessaUI
{
struct FFontDependencyPass
{
	FFontDependencyPass();
	~FFontDependencyPass();
	FFontDependencyPass(const FFontDependencyPass&) = delete;
	FFontDependencyPass& operator=(const FFontDependencyPass&) = delete;
};

// Whether the font's records were found current earlier in the pass on this thread.
bool WasFontCheckedInPass(const UVessaUIFontData_FreeTypeRender* Font);
void MarkFontCheckedInPass(const UVessaUIFontData_FreeTypeRender* Font);
// A face or a record changed: every font checks again.
void ForgetFontChecksInPass();
}
