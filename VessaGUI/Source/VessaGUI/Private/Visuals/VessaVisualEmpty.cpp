#include "Visuals/VessaVisualEmpty.h"
#include "Engine/Texture2D.h"
#include "Library/VessaUIUtils.h"

UTexture* UVessaVisualEmpty::GetTextureToCreateGeometry()
{
	return FVessaUIUtils::GetDefaultWhiteTexture();
}
