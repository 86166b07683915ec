#pragma once
// The material contract of the UI: the parameter names through which UI materials and the UI
// code exchange data. A material made for the UI declares the ones it needs under exactly these
// names; the UI looks for no other. Made once, at static initialisation.
#include "CoreMinimal.h"

class UMaterialInterface;

namespace VessaUIMaterialParameters
{
// Textures the draw-call setup fills.
extern VESSAGUI_API const FName MainTexture;                  // "VessaUI_MainTexture"
extern VESSAGUI_API const FName FontTexture;                  // "VessaUI_FontTexture"
extern VESSAGUI_API const FName ClipDataTexture;              // "VessaUI_ClipDataTexture"
extern VESSAGUI_API const FName ClipMaskTexture0;             // "VessaUI_ClipMaskTexture0"
extern VESSAGUI_API const FName ClipMaskTexture1;             // "VessaUI_ClipMaskTexture1"
extern VESSAGUI_API const FName WidgetPropertyDataTexture;    // "VessaUI_WidgetPropertyDataTexture"
extern VESSAGUI_API const FName PaintDataTexture;             // "VessaUI_PaintDataTexture"
// The font atlas description, four components.
extern VESSAGUI_API const FName FontAtlasInfo;                // "VessaUI_FontAtlasInfo"
// 1 when the UI's own renderer draws the canvas, 0 when the engine's scene does.
extern VESSAGUI_API const FName IsRenderByVessaUIRenderer;    // "VessaUI_IsRenderByVessaUIRenderer"
// Added by the rect block visual to its own draw call.
extern VESSAGUI_API const FName RectBlockDataTexture;         // "VessaUI_RectBlockDataTexture"
// Above 0.5: the material can draw small text from coverage glyphs.
extern VESSAGUI_API const FName ShadeMarker;                  // "VessaUI_ShadeMarker"

// Type names of single-precision vector structs, which animated properties are matched with
// (each together with its component count).
extern VESSAGUI_API const FName Vector2f;
extern VESSAGUI_API const FName Vector3f;
extern VESSAGUI_API const FName Vector4f;

// The seven texture names, in the order the material test looks for them.
VESSAGUI_API const TArray<FName>& GetTextureNames();
// The draw-call parameter set of a UI material, in its order; what visuals add comes after.
VESSAGUI_API const TArray<FName>& GetDrawCallParameterOrder();
}

// True when the material declares one of the seven UI textures or the renderer scalar: it is
// then given a dynamic instance and the UI's parameter set; any other is drawn unchanged.
VESSAGUI_API bool IsVessaUIMaterial(const UMaterialInterface* Material);
// True when the material's shade marker is above 0.5 (exactly 0.5, or no marker, is not).
VESSAGUI_API bool HasVessaUIShadeMarker(const UMaterialInterface* Material);
