#include "VessaUILayerStyleRenderData.h"

#include "Engine/Texture.h"
#include "TextureResource.h"

void FVessaUILayerStyleRenderData::UpdateRenderResources(UTexture* InPattern0, UTexture* InPattern1)
{
	auto Take = [](UTexture* Texture) -> FTextureRHIRef
	{
		FTextureResource* Resource = Texture ? Texture->GetResource() : nullptr;
		return Resource ? FTextureRHIRef(Resource->TextureRHI) : FTextureRHIRef();
	};
	Pattern0 = Take(InPattern0);
	Pattern1 = Take(InPattern1);
}
