/*
 * Turns a Niagara system into a list of renderer entries that a flat UI can draw, then reads the
 * live particles for those entries. AnalyseSystem writes one entry for each active renderer of an
 * enabled emitter, or a single one for an emitter it cannot look into, and notes as diagnostics
 * what is drawn differently or not at all. ReadSpriteParticles and ReadRibbonParticles later take
 * such an entry, use its emitter index and renderer properties to find the current data buffer,
 * and append one record per particle. The entry's emitter index must therefore still match the
 * component's running system.
 */
#include "VessaNiagaraAnalysis.h"

#include "Materials/MaterialInterface.h"
#include "NiagaraComponent.h"
#include "NiagaraRibbonRendererProperties.h"
#include "NiagaraSpriteRendererProperties.h"
#include "NiagaraSystem.h"

#include <cmath>

#define LOCTEXT_NAMESPACE "VessaNiagara"

namespace VessaNiagara
{
namespace
{
// A key that matches none of the tests gets the last text, the one for RibbonUVDistance, so a new
// diagnostic needs its own line above it. Each LOCTEXT is spelled out because the macro takes
// literal keys and texts.
FText Diagnostic(const TCHAR* Key)
{
	const FString K(Key);
	if (K == TEXT("NoEmitterData")) return LOCTEXT("NoEmitterData", "The emitter has no data to read.");
	if (K == TEXT("Stateless"))
		return LOCTEXT("Stateless", "A lightweight (stateless) emitter: its particles are not simulated where VessaGUI can read them. Make it a standard emitter on the CPU.");
	if (K == TEXT("GPU")) return LOCTEXT("GPU", "The emitter is simulated on the GPU, whose particles VessaGUI does not read yet. Set its Sim Target to CPU.");
	if (K == TEXT("EmitterSource")) return LOCTEXT("EmitterSource", "A sprite renderer drawing one sprite for the emitter: only particle sprites are drawn.");
	if (K == TEXT("ViewSort"))
		return LOCTEXT("ViewSort", "Sorted by the view, which a flat UI has no depth for: sorted by the custom sorting attribute instead, lower drawn first.");
	if (K == TEXT("Facing")) return LOCTEXT("Facing", "A custom facing is not read: every sprite faces the reader.");
	if (K == TEXT("RibbonShape")) return LOCTEXT("RibbonShape", "A ribbon of another shape than a plane is drawn as a plane facing the reader.");
	if (K == TEXT("RibbonEdges")) return LOCTEXT("RibbonEdges", "The UV edges' smooth transition is drawn as locked edges.");
	return LOCTEXT("RibbonUVDistance", "Tiled by the particles' UV distance is drawn tiled over the ribbon's length.");
}

// Reduces the distribution to three codes: 1 scales by segment length, 2 tiles over the length,
// and 0 covers the remaining modes. The two tiled modes share 2, so AnalyseRibbon adds a
// diagnostic for the one whose difference is lost.
FVessaNiagaraRibbonUV CompactUV(const FNiagaraRibbonUVSettings& S)
{
	FVessaNiagaraRibbonUV UV;
	switch (S.DistributionMode)
	{
	case ENiagaraRibbonUVDistributionMode::ScaledUsingRibbonSegmentLength: UV.Distribution = 1; break;
	case ENiagaraRibbonUVDistributionMode::TiledOverRibbonLength:
	case ENiagaraRibbonUVDistributionMode::TiledFromStartOverRibbonLength: UV.Distribution = 2; break;
	default: UV.Distribution = 0; break;
	}
	UV.TilingLength = S.TilingLength;
	UV.Offset = FVector2f(float(S.Offset.X), float(S.Offset.Y));
	UV.Scale = FVector2f(float(S.Scale.X), float(S.Scale.Y));
	UV.bUOverride = S.bEnablePerParticleUOverride;
	return UV;
}

bool IsKnownReadType(const FNiagaraTypeDefinition& T)
{
	return T.Kind != ENiagaraTypeKind::Quat;
}

void AnalyseSprite(const UNiagaraSpriteRendererProperties& R, const UNiagaraEmitter& Emitter, FVessaNiagaraRendererEntry& E)
{
	// An emitter-source renderer leaves here with only its diagnostic; kind, material and sprite
	// settings are not filled in.
	if (R.SourceMode != ENiagaraRendererSourceDataMode::Particles)
	{
		E.Diagnostics.Add(Diagnostic(TEXT("EmitterSource")));
		return;
	}
	E.Kind = 0;
	E.Material = R.Material.Get();
	// Halves up, at least one cell each way.
	E.Sprite.SubImageColumns = FMath::Max(int32(std::floor(R.SubImageSize.X + 0.5)), 1);
	// For example 2.5 becomes 3, 2.4 becomes 2, and 0.3 becomes 0 and is then raised to 1.
	E.Sprite.SubImageRows = FMath::Max(int32(std::floor(R.SubImageSize.Y + 0.5)), 1);
	E.Sprite.bSubImageBlend = R.bSubImageBlend;
	// Code 0 is unaligned, 1 follows the velocity and 2 follows the alignment attribute.
	switch (R.Alignment)
	{
	case ENiagaraSpriteAlignment::VelocityAligned: E.Sprite.Alignment = 1; break;
	case ENiagaraSpriteAlignment::CustomAlignment: E.Sprite.Alignment = 2; break;
	case ENiagaraSpriteAlignment::Automatic:
		// Aligned only when the binding names an attribute the emitter has a reader for.
		E.Sprite.Alignment = (R.SpriteAlignmentBinding.IsBound() && R.SpriteAlignmentBinding.IsParticleBinding() &&
								 IsKnownReadType(R.SpriteAlignmentBinding.Type) && Emitter.WritesParticleAttribute(R.SpriteAlignmentBinding.GetDataSetBindableVariable()))
			? 2
			: 0;
		break;
	default: E.Sprite.Alignment = 0; break;
	}
	// Code 0 is no sorting, 2 is descending by the custom attribute, and 1 takes everything else,
	// the view modes included, which is why those get a diagnostic below.
	switch (R.SortMode)
	{
	case ENiagaraSortMode::None: E.Sprite.SortMode = 0; break;
	case ENiagaraSortMode::CustomDecending: E.Sprite.SortMode = 2; break;
	default: E.Sprite.SortMode = 1; break;
	}
	if (R.SortMode == ENiagaraSortMode::ViewDepth || R.SortMode == ENiagaraSortMode::ViewDistance) E.Diagnostics.Add(Diagnostic(TEXT("ViewSort")));
	if (R.FacingMode == ENiagaraSpriteFacingMode::CustomFacingVector) E.Diagnostics.Add(Diagnostic(TEXT("Facing")));
}

void AnalyseRibbon(const UNiagaraRibbonRendererProperties& R, FVessaNiagaraRendererEntry& E)
{
	E.Kind = 1;
	E.Material = R.Material.Get();
	E.Ribbon.UV0 = CompactUV(R.UV0Settings);
	E.Ribbon.UV1 = CompactUV(R.UV1Settings);
	E.Ribbon.CurveTension = R.CurveTension;
	E.Ribbon.MaxRibbons = R.MaxNumRibbons;
	E.Ribbon.bBackToFront = R.DrawDirection == ENiagaraRibbonDrawDirection::BackToFront;
	switch (R.TessellationMode)
	{
	case ENiagaraRibbonTessellationMode::Custom:
		// Limits the factor to 1 to 16, so 0 becomes 1 and 40 becomes 16; the angle is kept at 1
		// or more.
		E.Ribbon.TessellationFactor = FMath::Clamp(R.TessellationFactor, 1, 16);
		E.Ribbon.bConstantTessellation = R.bUseConstantFactor;
		E.Ribbon.TessellationAngle = FMath::Max(R.TessellationAngle, 1.0f);
		break;
	case ENiagaraRibbonTessellationMode::Disabled: E.Ribbon.TessellationFactor = 1; break;
	case ENiagaraRibbonTessellationMode::Automatic:
		E.Ribbon.TessellationFactor = 16;
		E.Ribbon.TessellationAngle = 15.0f;
		break;
	}
	if (R.Shape != ENiagaraRibbonShapeMode::Plane) E.Diagnostics.Add(Diagnostic(TEXT("RibbonShape")));
	if (R.UV0Settings.LeadingEdgeMode == ENiagaraRibbonUVEdgeMode::SmoothTransition || R.UV0Settings.TrailingEdgeMode == ENiagaraRibbonUVEdgeMode::SmoothTransition)
		E.Diagnostics.Add(Diagnostic(TEXT("RibbonEdges")));
	if (R.UV0Settings.DistributionMode == ENiagaraRibbonUVDistributionMode::TiledFromStartOverRibbonLength) E.Diagnostics.Add(Diagnostic(TEXT("RibbonUVDistance")));
}
}

// Replaces the contents of Entries; a null system leaves it empty. EmitterIndex and RendererIndex
// are positions in the full arrays, with skipped items counted: if the middle one of three
// emitters is disabled, the entries carry 0 and 2. ReadableData needs this to pick the same
// emitter from the running instance.
void AnalyseSystem(const UNiagaraSystem* System, TArray<FVessaNiagaraRendererEntry>& Entries)
{
	Entries.Reset();
	if (!System) return;
	const TArray<FNiagaraEmitterHandle>& Handles = System->GetEmitterHandles();
	for (int32 H = 0; H < Handles.Num(); ++H)
	{
		const FNiagaraEmitterHandle& Handle = Handles[H];
		if (!Handle.GetIsEnabled()) continue;
		const UNiagaraEmitter* Emitter = Handle.GetEmitterData();
		if (Handle.GetEmitterMode() == ENiagaraEmitterMode::Stateless || !Emitter)
		{
			// The reference points into the array and could dangle after another add, so each
			// entry is completed before the next one is added.
			FVessaNiagaraRendererEntry& E = Entries.AddDefaulted_GetRef();
			E.EmitterIndex = H;
			E.EmitterName = Handle.GetName();
			E.RendererName = TEXT("Emitter");
			E.Diagnostics.Add(Diagnostic(Handle.GetEmitterMode() == ENiagaraEmitterMode::Stateless ? TEXT("Stateless") : TEXT("NoEmitterData")));
			continue;
		}
		const TArray<TObjectPtr<UNiagaraRendererProperties>>& Renderers = Emitter->GetRenderers();
		for (int32 R = 0; R < Renderers.Num(); ++R)
		{
			const UNiagaraRendererProperties* Props = Renderers[R].Get();
			if (!Props || !Props->GetIsActive()) continue;
			FVessaNiagaraRendererEntry& E = Entries.AddDefaulted_GetRef();
			E.EmitterIndex = H;
			E.EmitterName = Handle.GetName();
			E.RendererIndex = R;
			E.RendererName = Props->GetClass()->GetName();
			E.bLocalSpace = Emitter->bLocalSpace;
			E.SortOrderHint = Props->SortOrderHint;
			// The entry stores a non-const pointer, so the const is cast away here; the read
			// functions only read through it.
			E.RendererProperties = const_cast<UNiagaraRendererProperties*>(Props);
			// A GPU emitter's renderer still gets an entry, so its name and diagnostic can be
			// shown, but it is not analysed further.
			if (Emitter->SimTarget != ENiagaraSimTarget::CPUSim)
			{
				E.Diagnostics.Add(Diagnostic(TEXT("GPU")));
				continue;
			}
			if (const auto* Sprite = Cast<UNiagaraSpriteRendererProperties>(Props))
			{
				AnalyseSprite(*Sprite, *Emitter, E);
			}
			else if (const auto* Ribbon = Cast<UNiagaraRibbonRendererProperties>(Props))
			{
				AnalyseRibbon(*Ribbon, E);
			}
			else
			{
				E.Diagnostics.Add(FText::Format(LOCTEXT("Renderer", "{0} is not drawn: VessaGUI draws sprite and ribbon renderers."), FText::FromString(E.RendererName)));
			}
			if (E.Kind == 0 || E.Kind == 1)
			{
				UTexture* Texture = nullptr;
				EVessaUIBlendMode Blend = EVessaUIBlendMode::Alpha;
				FindMaterialTexture(E.Material.Get(), Texture, Blend);
				E.Texture = Texture;
				E.MaterialBlendMode = Blend;
			}
		}
	}
}

// Looks for a texture in three steps and takes the first non-null one: the parameter named
// Texture, then the texture parameters in the order listed, then the textures the material uses.
// The blend mode is settled before the search, so it holds even when no texture is found. Additive
// and modulate have their own result; other modes, opaque and masked included, become alpha.
void FindMaterialTexture(const UMaterialInterface* Material, UTexture*& OutTexture, EVessaUIBlendMode& OutBlendMode)
{
	OutTexture = nullptr;
	OutBlendMode = EVessaUIBlendMode::Alpha;
	if (!Material) return;
	const EBlendMode Blend = Material->GetBlendMode();
	OutBlendMode = Blend == BLEND_Additive ? EVessaUIBlendMode::Additive : Blend == BLEND_Modulate ? EVessaUIBlendMode::Multiply : EVessaUIBlendMode::Alpha;
	UTexture* Value = nullptr;
	if (Material->GetTextureParameterValue(FName(TEXT("Texture")), Value) && Value)
	{
		OutTexture = Value;
		return;
	}
	TArray<FMaterialParameterInfo> Infos;
	TArray<FGuid> Ids;
	Material->GetAllTextureParameterInfo(Infos, Ids);
	for (const FMaterialParameterInfo& Info : Infos)
	{
		Value = nullptr;
		if (Material->GetTextureParameterValue(Info, Value) && Value)
		{
			OutTexture = Value;
			return;
		}
	}
	TArray<UTexture*> Used;
	Material->GetUsedTextures(Used, EMaterialQualityLevel::Num, true, ERHIFeatureLevel::Num, true);
	for (UTexture* T : Used)
		if (T)
		{
			OutTexture = T;
			return;
		}
}
}

#undef LOCTEXT_NAMESPACE

namespace VessaNiagara
{
namespace
{
// One bound attribute of the current data: floats first, else halves widened exactly.
struct FFloatReader
{
	// Points to an attribute of the data buffer given to MakeReader, so a reader must not outlive
	// that data.
	const FNiagaraDataAttribute* Attribute = nullptr;
	// Kept apart from Attribute because bound but missing is a case of its own:
	// ReadRibbonParticles links by age when unbound and uses 0 when missing.
	bool bBound = false;

	bool IsReadable() const { return Attribute != nullptr; }
	// Needs IsReadable to be true. Components lie together per instance, so instance 2, component
	// 1 of a three-component attribute is at 2 * 3 + 1 = 7. A component the attribute lacks reads
	// as 0, which keeps the index from running into the next instance.
	float Get(int32 Instance, int32 Component) const
	{
		if (Component >= Attribute->NumComponents) return 0.0f;
		const int32 I = Instance * Attribute->NumComponents + Component;
		return Attribute->Storage == ENiagaraDataStorage::Half ? Attribute->Halves[I].GetFloat() : Attribute->Floats[I];
	}
};

bool IsBoundToParticles(const FNiagaraVariableAttributeBinding& Binding)
{
	return Binding.IsBound() && Binding.IsParticleBinding() && Binding.Type.Kind != ENiagaraTypeKind::Quat;
}

FFloatReader MakeReader(const FNiagaraDataBuffer& Data, const FNiagaraVariableAttributeBinding& Binding)
{
	FFloatReader Reader;
	Reader.bBound = IsBoundToParticles(Binding);
	if (!Reader.bBound) return Reader;
	const FNiagaraVariableBase Var = Binding.GetDataSetBindableVariable();
	Reader.Attribute = Data.FindAttribute(Var.GetName(), Var.GetType(), ENiagaraDataStorage::Float);
	if (!Reader.Attribute) Reader.Attribute = Data.FindAttribute(Var.GetName(), Var.GetType(), ENiagaraDataStorage::Half);
	return Reader;
}

const FNiagaraDataAttribute* FindPosition(const FNiagaraDataBuffer& Data, const FNiagaraVariableAttributeBinding& Binding)
{
	if (!IsBoundToParticles(Binding)) return nullptr;
	const FNiagaraVariableBase Var = Binding.GetDataSetBindableVariable();
	const FNiagaraDataAttribute* A = Data.FindAttribute(Var.GetName(), Var.GetType(), ENiagaraDataStorage::Float);
	return A ? A : Data.FindAttribute(Var.GetName(), Var.GetType(), ENiagaraDataStorage::Half);
}

// The current data of the entry's emitter when it can be read, else none.
const FNiagaraDataBuffer* ReadableData(UNiagaraComponent* Component, const FVessaNiagaraRendererEntry& Entry)
{
	// Null stands for no component or instance, an index out of range, a disabled emitter, no
	// buffer or no particles. Callers then return 0 without touching their output.
	FNiagaraSystemInstance* Instance = Component ? Component->GetSystemInstance() : nullptr;
	if (!Instance || !Instance->GetEmitters().IsValidIndex(Entry.EmitterIndex)) return nullptr;
	const FNiagaraEmitterInstance& Emitter = *Instance->GetEmitters()[Entry.EmitterIndex];
	if (Emitter.IsDisabled() || Emitter.GetExecutionState() == ENiagaraExecutionState::Disabled) return nullptr;
	const FNiagaraDataBuffer* Data = Emitter.GetParticleData().GetCurrentData();
	return Data && Data->GetNumInstances() > 0 ? Data : nullptr;
}

// An unreadable attribute leaves Out as it was, so the defaults set by the caller survive. With
// Count above 1 the caller passes the first component of a vector and relies on its floats lying
// side by side.
void ReadInto(const FFloatReader& R, int32 I, float* Out, int32 Count)
{
	if (!R.IsReadable()) return;
	for (int32 C = 0; C < Count; ++C) Out[C] = R.Get(I, C);
}
}

// Appends to Out rather than replacing it and returns the number added, so several calls can
// gather particles in one array. An entry of another renderer type fails the cast and adds
// nothing.
int32 ReadSpriteParticles(UNiagaraComponent* Component, const FVessaNiagaraRendererEntry& Entry, TArray<FVessaNiagaraSpriteParticle>& Out)
{
	const auto* Props = Cast<UNiagaraSpriteRendererProperties>(Entry.RendererProperties.Get());
	const FNiagaraDataBuffer* Data = Props ? ReadableData(Component, Entry) : nullptr;
	if (!Data) return 0;
	const int32 N = Data->GetNumInstances();
	const FNiagaraDataAttribute* Position = FindPosition(*Data, Props->PositionBinding);
	const FFloatReader Color = MakeReader(*Data, Props->ColorBinding);
	const FFloatReader Size = MakeReader(*Data, Props->SpriteSizeBinding);
	const FFloatReader Rotation = MakeReader(*Data, Props->SpriteRotationBinding);
	const FFloatReader SubImage = MakeReader(*Data, Props->SubImageIndexBinding);
	const FFloatReader Velocity = MakeReader(*Data, Props->VelocityBinding);
	const FFloatReader Alignment = MakeReader(*Data, Props->SpriteAlignmentBinding);
	const FFloatReader Pivot = MakeReader(*Data, Props->PivotOffsetBinding);
	const FFloatReader UVScale = MakeReader(*Data, Props->UVScaleBinding);
	const FFloatReader Dynamic = MakeReader(*Data, Props->DynamicMaterialBinding);
	const FFloatReader Sort = MakeReader(*Data, Props->CustomSortingBinding);
	// Index of the first new record: with 3 records already there and N = 2, the loop writes 3 and
	// 4.
	const int32 First = Out.Num();
	Out.AddDefaulted(N);
	for (int32 I = 0; I < N; ++I)
	{
		FVessaNiagaraSpriteParticle& P = Out[First + I];
		P = FVessaNiagaraSpriteParticle();
		// The renderer's fixed pivot goes in first, so the pivot read below replaces it only when
		// a per-particle attribute is readable.
		P.PivotOffset = FVector2f(float(Props->PivotInUVSpace.X), float(Props->PivotInUVSpace.Y));
		if (Position)
		{
			const FVector V = Data->ReadPosition(*Position, I);
			P.Position = FVector3f(float(V.X), float(V.Y), float(V.Z));
		}
		ReadInto(Color, I, &P.Color.X, 4);
		ReadInto(Size, I, &P.Size.X, 2);
		ReadInto(Rotation, I, &P.Rotation, 1);
		ReadInto(SubImage, I, &P.SubImageIndex, 1);
		ReadInto(Velocity, I, &P.Velocity.X, 3);
		ReadInto(Alignment, I, &P.Alignment.X, 3);
		ReadInto(Pivot, I, &P.PivotOffset.X, 2);
		ReadInto(UVScale, I, &P.UVScale.X, 2);
		ReadInto(Dynamic, I, &P.DynamicParameter.X, 4);
		ReadInto(Sort, I, &P.SortKey, 1);
	}
	return N;
}

// Works like ReadSpriteParticles, with a link order and a ribbon key added. ComponentIndex goes
// into each key next to the ribbon id.
int32 ReadRibbonParticles(UNiagaraComponent* Component, const FVessaNiagaraRendererEntry& Entry, int32 ComponentIndex, TArray<FVessaNiagaraRibbonParticle>& Out)
{
	const auto* Props = Cast<UNiagaraRibbonRendererProperties>(Entry.RendererProperties.Get());
	const FNiagaraDataBuffer* Data = Props ? ReadableData(Component, Entry) : nullptr;
	if (!Data) return 0;
	const int32 N = Data->GetNumInstances();
	const FNiagaraDataAttribute* Position = FindPosition(*Data, Props->PositionBinding);
	const FFloatReader Color = MakeReader(*Data, Props->ColorBinding);
	const FFloatReader Width = MakeReader(*Data, Props->RibbonWidthBinding);
	const FFloatReader Link = MakeReader(*Data, Props->RibbonLinkOrderBinding);
	const FFloatReader Age = MakeReader(*Data, Props->NormalizedAgeBinding);
	const FFloatReader Dynamic = MakeReader(*Data, Props->DynamicMaterialBinding);
	const FFloatReader U0 = MakeReader(*Data, Props->U0OverrideBinding);
	const FFloatReader U1 = MakeReader(*Data, Props->U1OverrideBinding);
	const FNiagaraDataAttribute* IntId = nullptr;
	const FNiagaraDataAttribute* ParticleId = nullptr;
	// Stays false for a binding of another type, so such particles get id 0 like unbound ones.
	bool bIdBound = false;
	if (IsBoundToParticles(Props->RibbonIdBinding))
	{
		const FNiagaraVariableBase Var = Props->RibbonIdBinding.GetDataSetBindableVariable();
		if (Var.GetType().Kind == ENiagaraTypeKind::Int32)
		{
			bIdBound = true;
			IntId = Data->FindAttribute(Var.GetName(), Var.GetType(), ENiagaraDataStorage::Int32);
		}
		else if (Var.GetType().Kind == ENiagaraTypeKind::ID)
		{
			bIdBound = true;
			ParticleId = Data->FindAttribute(Var.GetName(), Var.GetType(), ENiagaraDataStorage::ID);
		}
	}
	const bool bIntId = bIdBound && Props->RibbonIdBinding.Type.Kind == ENiagaraTypeKind::Int32;
	const int32 First = Out.Num();
	Out.AddDefaulted(N);
	for (int32 I = 0; I < N; ++I)
	{
		FVessaNiagaraRibbonParticle& P = Out[First + I];
		P = FVessaNiagaraRibbonParticle();
		if (Position)
		{
			const FVector V = Data->ReadPosition(*Position, I);
			P.Position = FVector3f(float(V.X), float(V.Y), float(V.Z));
		}
		ReadInto(Color, I, &P.Color.X, 4);
		ReadInto(Width, I, &P.Width, 1);
		// Must come before the link order is set, since an unbound link copies this age.
		ReadInto(Age, I, &P.NormalizedAge, 1);
		ReadInto(Dynamic, I, &P.DynamicParameter.X, 4);
		ReadInto(U0, I, &P.U0Override, 1);
		ReadInto(U1, I, &P.U1Override, 1);
		// Unbound: link by age; bound but missing: 0.
		if (!Link.bBound) P.LinkOrder = P.NormalizedAge;
		else P.LinkOrder = Link.IsReadable() ? Link.Get(I, 0) : 0.0f;
		// An int32 id is sign-extended, so -1 becomes all ones. A particle ID puts the acquire tag
		// in the upper 32 bits and the index in the lower: tag 2 with index 5 gives 0x200000005.
		// The casts to uint32 stop a negative index from filling the tag's half. A bound but
		// missing attribute gives 0 for an int and all ones for an ID.
		uint64 Id = 0;
		if (bIdBound && bIntId) Id = IntId ? uint64(int64(IntId->Ints[I])) : 0;
		else if (bIdBound) Id = ParticleId ? ((uint64(uint32(ParticleId->IDs[I].AcquireTag)) << 32) | uint64(uint32(ParticleId->IDs[I].Index))) : ~uint64(0);
		P.RibbonKey = RibbonKey(ComponentIndex, Id);
	}
	return N;
}
}
