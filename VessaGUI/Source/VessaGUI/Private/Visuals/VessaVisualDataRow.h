#pragma once
// Writing a visual's row of its canvas's widget property data: 32-bit columns queued on the data
// texture, nothing without a row.
#include "CoreMinimal.h"

class UVessaCanvas;
class UVessaUIDataAsTexture;
class UVessaWidget;

namespace VessaVisualDataRow
{
void WriteColumns(UVessaUIDataAsTexture* DataTexture, int32 Row, int32 Column, const uint32* Values, int32 Count);
void WriteFloatColumns(UVessaUIDataAsTexture* DataTexture, int32 Row, int32 Column, const float* Values, int32 Count);
// Column 15, only when the value differs from the cached one (which it then becomes).
void WriteLayerColumn(UVessaUIDataAsTexture* DataTexture, int32 Row, int32& InOutCachedValue, int32 Value);
// Columns 2-3 (the widget's size) and 13-14 (its centre in the canvas widget's space), as the
// material-properties bits ask.
void WriteSizeAndCentreColumns(UVessaUIDataAsTexture* DataTexture, int32 Row, const UVessaWidget& Widget, const UVessaCanvas* Canvas,
	uint8 PropertiesForMaterial);
}
