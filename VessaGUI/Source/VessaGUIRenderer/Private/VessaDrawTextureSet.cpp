/*
 * Holds what a draw binds: the texture objects, counted references to their RHI textures and
 * samplers, and a few plain settings. ResolveTextures turns the held textures into an array of
 * pointers, UpdateRenderResources turns that array into counted references, and
 * RefreshReplacedTexture later renews the samplers of a texture that is already bound. Copying and
 * moving treat plain fields and counted references separately. A new counted member therefore has
 * to be added to ForEachCounted, ReleaseResources and UpdateRenderResources alike.
 */
#include "VessaDrawTextureSet.h"

#include "VessaTextureRHI.h"

#include <utility>

namespace
{
// Takes a reference to the new value before the old one goes, so a slot set to what it holds
// never passes through zero.
template <typename T>
void Assign(TRefCountPtr<T>& Slot, T* Value)
{
	if (Slot.GetReference() != Value) Slot = Value;
}
}

// Calls Visit with each counted member and its counterpart in Other, so copy, move and assignment
// share one list. A member left out here would be silently skipped by all of them.
template <typename Visitor>
void FVessaDrawTextureSet::ForEachCounted(FVessaDrawTextureSet& Other, Visitor&& Visit)
{
	Visit(MainTextureRHI, Other.MainTextureRHI);
	Visit(MainSamplerRHI, Other.MainSamplerRHI);
	Visit(FontTextureRHI, Other.FontTextureRHI);
	Visit(FontSamplerRHI, Other.FontSamplerRHI);
	Visit(WidgetPropertyDataRHI, Other.WidgetPropertyDataRHI);
	Visit(ClipDataRHI, Other.ClipDataRHI);
	Visit(RenderLayerTableRHI, Other.RenderLayerTableRHI);
	Visit(RectBlockDataRHI, Other.RectBlockDataRHI);
	Visit(PaintDataRHI, Other.PaintDataRHI);
	Visit(ClipMask0RHI, Other.ClipMask0RHI);
	Visit(ClipMask0SamplerRHI, Other.ClipMask0SamplerRHI);
	Visit(ClipMask1RHI, Other.ClipMask1RHI);
	Visit(ClipMask1SamplerRHI, Other.ClipMask1SamplerRHI);
}

// Everything that is not a counted RHI reference. A plain field missing here keeps its old value
// after a copy or a move.
void FVessaDrawTextureSet::CopyPlainFields(const FVessaDrawTextureSet& Source)
{
	bHasDrawTextures = Source.bHasDrawTextures;
	MainTexture = Source.MainTexture;
	FontTexture = Source.FontTexture;
	WidgetPropertyDataTexture = Source.WidgetPropertyDataTexture;
	ClipDataTexture = Source.ClipDataTexture;
	RenderLayerTableTexture = Source.RenderLayerTableTexture;
	RectBlockDataTexture = Source.RectBlockDataTexture;
	PaintDataTexture = Source.PaintDataTexture;
	ClipMaskTexture0 = Source.ClipMaskTexture0;
	ClipMaskTexture1 = Source.ClipMaskTexture1;
	FontAtlasInfo = Source.FontAtlasInfo;
	BlendMode = Source.BlendMode;
	bReadsBackdrop = Source.bReadsBackdrop;
}

FVessaDrawTextureSet::FVessaDrawTextureSet(const FVessaDrawTextureSet& Other)
{
	CopyPlainFields(Other);
	// The cast is needed because ForEachCounted takes a mutable set for the sake of moves; this
	// visitor takes the other side as const, so the source is not changed.
	ForEachCounted(const_cast<FVessaDrawTextureSet&>(Other), [](auto& Mine, const auto& Theirs) { Mine = Theirs; });
}

// Only the counted references leave the source. Its plain fields are copied and stay as they were,
// bHasDrawTextures included.
void FVessaDrawTextureSet::MoveFrom(FVessaDrawTextureSet& Source)
{
	CopyPlainFields(Source);
	ForEachCounted(Source, [](auto& Mine, auto& Theirs) { Mine = std::move(Theirs); });
}

void FVessaDrawTextureSet::CopyFrom(const FVessaDrawTextureSet& Source)
{
	if (&Source == this) return;
	CopyPlainFields(Source);
	// Goes through Assign, unlike the copy constructor, because the slots may already hold the
	// same resources, and then no reference count is touched.
	ForEachCounted(const_cast<FVessaDrawTextureSet&>(Source), [](auto& Mine, const auto& Theirs) { Assign(Mine, Theirs.GetReference()); });
}

void FVessaDrawTextureSet::MoveAssign(FVessaDrawTextureSet& Source)
{
	// Guards against moving the slots onto themselves.
	if (&Source == this) return;
	MoveFrom(Source);
}

// Lets go of the references in the reverse order of ForEachCounted. The texture objects and plain
// settings stay, so UpdateRenderResources can fill the slots again.
void FVessaDrawTextureSet::ReleaseResources()
{
	ClipMask1SamplerRHI.SafeRelease();
	ClipMask1RHI.SafeRelease();
	ClipMask0SamplerRHI.SafeRelease();
	ClipMask0RHI.SafeRelease();
	PaintDataRHI.SafeRelease();
	RectBlockDataRHI.SafeRelease();
	RenderLayerTableRHI.SafeRelease();
	ClipDataRHI.SafeRelease();
	WidgetPropertyDataRHI.SafeRelease();
	FontSamplerRHI.SafeRelease();
	FontTextureRHI.SafeRelease();
	MainSamplerRHI.SafeRelease();
	MainTextureRHI.SafeRelease();
}

FVessaDrawTextureSet::FResolvedTextures FVessaDrawTextureSet::ResolveTextures() const
{
	// The order is a contract with UpdateRenderResources, which reads by index: 0 main, 1 font, 2
	// to 6 the data textures, 7 and 8 the clip masks. Change both together.
	return {MainTexture.Get(), FontTexture.Get(), WidgetPropertyDataTexture.Get(), ClipDataTexture.Get(), RenderLayerTableTexture.Get(),
		RectBlockDataTexture.Get(), PaintDataTexture.Get(), ClipMaskTexture0.Get(), ClipMaskTexture1.Get()};
}

void FVessaDrawTextureSet::UpdateRenderResources(const FResolvedTextures& Textures)
{
	// Main, font and the two clip masks get a sampler beside their texture; the data textures at 2
	// to 6 have no sampler slot.
	Assign(MainTextureRHI, VessaTextureRHI::StableReference(Textures[0]));
	Assign(MainSamplerRHI, VessaTextureRHI::CurrentSampler(Textures[0]));
	Assign(FontTextureRHI, VessaTextureRHI::StableReference(Textures[1]));
	Assign(FontSamplerRHI, VessaTextureRHI::CurrentSampler(Textures[1]));
	Assign(WidgetPropertyDataRHI, VessaTextureRHI::StableReference(Textures[2]));
	Assign(ClipDataRHI, VessaTextureRHI::StableReference(Textures[3]));
	Assign(RenderLayerTableRHI, VessaTextureRHI::StableReference(Textures[4]));
	Assign(RectBlockDataRHI, VessaTextureRHI::StableReference(Textures[5]));
	Assign(PaintDataRHI, VessaTextureRHI::StableReference(Textures[6]));
	Assign(ClipMask0RHI, VessaTextureRHI::StableReference(Textures[7]));
	Assign(ClipMask0SamplerRHI, VessaTextureRHI::CurrentSampler(Textures[7]));
	Assign(ClipMask1RHI, VessaTextureRHI::StableReference(Textures[8]));
	Assign(ClipMask1SamplerRHI, VessaTextureRHI::CurrentSampler(Textures[8]));
}

// Finds the slots that hold this texture's stable reference and takes its sampler anew for them;
// the texture slots themselves are left alone. Returns whether any slot held it.
bool FVessaDrawTextureSet::RefreshReplacedTexture(UTexture* Texture)
{
	FRHITexture* Reference = VessaTextureRHI::StableReference(Texture);
	// Without this exit a null reference would equal every empty slot and report the texture as
	// bound.
	if (!Reference) return false;
	bool bBound = false;
	auto Refresh = [&](const FTextureRHIRef& Slot, FSamplerStateRHIRef* Sampler) {
		if (Slot.GetReference() != Reference) return;
		bBound = true;
		if (Sampler) Assign(*Sampler, VessaTextureRHI::CurrentSampler(Texture));
	};
	// All nine slots are tried without stopping at the first match, since one texture may fill
	// several, for example both clip masks.
	Refresh(MainTextureRHI, &MainSamplerRHI);
	Refresh(FontTextureRHI, &FontSamplerRHI);
	Refresh(WidgetPropertyDataRHI, nullptr);
	Refresh(ClipDataRHI, nullptr);
	Refresh(RenderLayerTableRHI, nullptr);
	Refresh(RectBlockDataRHI, nullptr);
	Refresh(PaintDataRHI, nullptr);
	Refresh(ClipMask0RHI, &ClipMask0SamplerRHI);
	Refresh(ClipMask1RHI, &ClipMask1SamplerRHI);
	return bBound;
}

// Takes CurrentTexture here, not the stable reference used by the set above, and keeps no
// samplers.
void FVessaDrawExtraTextures::UpdateRenderResources()
{
	Assign(Texture0RHI, VessaTextureRHI::CurrentTexture(Texture0));
	Assign(Texture1RHI, VessaTextureRHI::CurrentTexture(Texture1));
}
