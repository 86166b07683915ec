#include "VessaUILayerStyleRenderData.h"

#include "Engine/Texture.h"
#include "TextureResource.h"

namespace
{
FRHITexture* CurrentPatternTexture(UTexture* Texture)
{
	FTextureResource* Resource = Texture ? Texture->GetResource() : nullptr;
	return Resource ? Resource->TextureRHI.GetReference() : nullptr;
}

FRHITextureReference* PatternIdentity(UTexture* Texture)
{
	return Texture ? Texture->TextureReference.TextureReferenceRHI.GetReference() : nullptr;
}
}

void FVessaUILayerStyleRenderData::UpdateRenderResources(UTexture* InPattern0, UTexture* InPattern1) const
{
	Pattern0 = CurrentPatternTexture(InPattern0);
	Pattern1 = CurrentPatternTexture(InPattern1);
	PatternReference0 = PatternIdentity(InPattern0);
	PatternReference1 = PatternIdentity(InPattern1);
}

bool FVessaUILayerStyleRenderData::RefreshReplacedTexture(UTexture* Texture) const
{
	FRHITextureReference* Reference = PatternIdentity(Texture);
	if (!Reference) return false;
	bool bTaken = false;
	if (PatternReference0.GetReference() == Reference)
	{
		Pattern0 = CurrentPatternTexture(Texture);
		bTaken = true;
	}
	if (PatternReference1.GetReference() == Reference)
	{
		Pattern1 = CurrentPatternTexture(Texture);
		bTaken = true;
	}
	return bTaken;
}
