// How a canvas's draw calls become the sections of its UI mesh, with their materials, texture
// sets and drawing order.
#include "Visuals/VessaVisualDirectMesh.h"
#include "Core/VessaCanvas.h"

#include "Core/VessaGUISettings.h"
#include "Core/VessaMaterialParameterNames.h"
#include "Core/VessaUIDrawCall.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaUIMeshComponent.h"
#include "Core/VessaUIRenderLayerTable.h"
#include "Core/VessaUISettings.h"
#include "Engine/Texture.h"
#include "Fonts/VessaUIFontData_DistanceField.h"
#include "HAL/IConsoleManager.h"
#include "Materials/MaterialInterface.h"
#include "VessaUIMaterialProxy.h"
#include "VessaUIRendererViewExtension.h"

namespace
{
// A material pool that went unused this many passes in a row is cut down to what is used.
constexpr int32 MaterialPoolIdlePasses = 120;

// Gives null for a destroyed object and for one that is not a texture, so callers pass in the
// result of a weak pointer without checking it first.
UTexture* AsTexture(UObject* Object)
{
	return IsValid(Object) && Object->IsA(UTexture::StaticClass()) ? static_cast<UTexture*>(Object) : nullptr;
}

bool DumpMaterialDraws()
{
	// Only the lookup is cached. The value is read on each call, so a change made at the console
	// takes effect on the next pass.
	static IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(TEXT("vessagui.DumpMaterialDraws"));
	return Variable && Variable->GetInt() != 0;
}

bool IsDrawnByUIRendererMode(EVessaRenderMode Mode)
{
	return Mode == EVessaRenderMode::ScreenSpaceOverlay || Mode == EVessaRenderMode::RenderTarget || Mode == EVessaRenderMode::WorldSpace_VessaUI;
}
}

// Packs four values: atlas width and height in X and Y, twice the distance field radius in Z, the
// sample font size in W. The signs of Z and W carry two settings. With radius 8, sample size 32
// and both corrections off, Z is 16 and W is -32; small text correction makes W 32, field text
// correction makes Z -16.
FVector4f VessaComputeFontAtlasInfo(UObject* FontTexture, UObject* FontData)
{
	// Without a texture the atlas size stays 1 by 1, not 0.
	FVector4f Info(1.f, 1.f, 0.f, 0.f);
	if (UTexture* Texture = AsTexture(FontTexture))
	{
		Info.X = Texture->GetSurfaceWidth();
		Info.Y = Texture->GetSurfaceHeight();
	}
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	if (IsValid(FontData))
	{
		if (FontData->IsA(UVessaUIFontData_DistanceField::StaticClass()))
		{
			const UVessaUIFontData_DistanceField* Font = static_cast<const UVessaUIFontData_DistanceField*>(FontData);
			Info.Z = 2.f * float(Font->SDFRadius);
			Info.W = float(Font->SampleFontSize);
			// Missing settings count as the correction being off, so W turns negative in that case
			// too.
			if (!(Settings && Settings->bSmallTextCorrection))
			{
				Info.W = -Info.W;
			}
		}
		else
		{
			Info.Z = 0.f;
			Info.W = 0.f;
		}
	}
	if (Settings && Settings->bFieldTextCorrection)
	{
		Info.Z = -Info.Z;
	}
	return Info;
}

// Brings the root canvas up to date before reading its mode, and answers None when there is no
// root to ask.
EVessaRenderMode UVessaCanvas::GetRootRenderModeForSections()
{
	UVessaCanvas* Root = UpdateRootCanvas(false) ? GetRootCanvas() : nullptr;
	return Root ? Root->RenderMode : EVessaRenderMode::None;
}

// Gives each draw call its section for this pass. BindDrawCallMaterials and ApplySectionOrder read
// the Section stored here, and the material pass also relies on the fields copied from direct
// meshes, so this has to run before both.
void UVessaCanvas::SyncDrawCallSections()
{
	SectionUploadList.Reset();
	if (!IsValid(UIMesh))
	{
		return;
	}
	if (DumpMaterialDraws())
	{
		// A diagnostic walk: every element's visual is looked up, nothing changes.
		for (const FVessaUIDrawCall& Call : BatchResult.DrawCalls)
		{
			for (const TWeakObjectPtr<UVessaVisual>& Visual : Call.Visuals)
			{
				(void)Visual.Get();
			}
		}
	}
	RefreshRenderLayerBounds(true);
	// The order matters: sections go to the pool, pooled ones are matched with the new draw calls,
	// and the loop below then acquires one per call.
	UIMesh->PoolAllSections();
	UIMesh->MatchPooledSections(BatchResult.DrawCalls);
	PerFrameDirectMeshVisuals.Reset();
	const bool bWorldSpaceRoot = GetRootRenderModeForSections() == EVessaRenderMode::WorldSpace;
	bool bBoundsToRefresh = false;
	bool bSectionsChanged = false;
	// Worked out afresh on each pass. Special blend modes, backdrop reads and layer calls turn it
	// on, and nothing in the loop turns it off again.
	bNeedsLayerBounds = false;
	for (FVessaUIDrawCall& Call : BatchResult.DrawCalls)
	{
		Call.Section.Reset();
		// Stays unset when the call's visual or child canvas is gone, or its kind is not handled.
		// Such a call keeps an empty Section and the later passes step over it.
		TOptional<EVessaUISectionKind> Kind;
		switch (Call.GetKind())
		{
		case EVessaUIDrawCallKind::Batch:
			Kind = EVessaUISectionKind::Mesh;
			bNeedsLayerBounds |= IsSpecialBlendMode(Call.BlendMode) || Call.bReadsBackdrop;
			break;
		case EVessaUIDrawCallKind::PostProcess:
			// The engine's scene has no pass that could draw what lies below.
			if (!bWorldSpaceRoot && Call.PostProcessVisual.IsValid())
			{
				Kind = EVessaUISectionKind::PostProcess;
			}
			break;
		case EVessaUIDrawCallKind::DirectMesh:
			if (UVessaVisualDirectMesh* DirectMesh = Cast<UVessaVisualDirectMesh>(Call.DirectMeshVisual.Get()); IsValid(DirectMesh))
			{
				FVessaDirectMeshSectionInfo Info;
				// When there is no draw info the section is still acquired, but bSectionDrawn is
				// false and BindDrawCallMaterials gives it no material.
				Call.bSectionDrawn = DirectMesh->GetSectionDrawInfo(int32(Call.SectionIndex), Info);
				if (Call.bSectionDrawn)
				{
					Call.bUsesUIShader = Info.bUseUIShader;
					Call.MainTexture = Info.Texture.Get();
					// A section that uses the UI shader has its material cleared, which sends it
					// down the built-in or default material route later. A section with its own
					// material gets blend mode 0 instead.
					Call.Material = Info.bUseUIShader ? nullptr : Info.Material.Get();
					Call.BlendMode = Info.bUseUIShader ? Info.BlendMode : 0;
					UTexture* Mask0 = nullptr;
					UTexture* Mask1 = nullptr;
					UVessaWidget* Owner = DirectMesh->GetWidget();
					if (const FVessaClipNode* ClipNode = Owner ? Owner->GetClipNode().Get() : nullptr)
					{
						UVessaWidget::GatherClipRegions(ClipNode, Mask0, Mask1);
					}
					// Written even when both are null, so masks from an earlier clip do not linger
					// on the call.
					Call.ClipMaskTexture0 = Mask0;
					Call.ClipMaskTexture1 = Mask1;
					bNeedsLayerBounds |= Call.bUsesUIShader && IsSpecialBlendMode(Call.BlendMode);
				}
				// Testing for section 0 lists a mesh once, however many sections it has.
				if (Call.SectionIndex == 0 && DirectMesh->NeedsPerFrameUpdate())
				{
					PerFrameDirectMeshVisuals.Add(DirectMesh);
				}
				Kind = EVessaUISectionKind::DirectMesh;
			}
			break;
		case EVessaUIDrawCallKind::ChildCanvas:
			if (IsValid(Call.ChildCanvas.Get()))
			{
				Kind = EVessaUISectionKind::ChildCanvas;
			}
			break;
		case EVessaUIDrawCallKind::LayerBegin:
		case EVessaUIDrawCallKind::LayerEnd:
			Kind = EVessaUISectionKind::Layer;
			bNeedsLayerBounds = true;
			break;
		default:
			break;
		}
		if (!Kind)
		{
			continue;
		}
		Call.Section = UIMesh->AcquireSection(*Kind, Call);
		if (Call.Section)
		{
			bSectionsChanged = true;
			// Layer sections alone do not call for the render state refresh at the end.
			bBoundsToRefresh |= *Kind != EVessaUISectionKind::Layer;
		}
	}
	if (bSectionsChanged)
	{
		// Whoever sorts this canvas's sections must number them again.
		UVessaCanvas* Sorter = this;
		TSet<const UVessaCanvas*> Visited;
		// Climbs to the canvas that does the sorting: the root, or the nearest one that overrides
		// sorting. For A inside B inside the root, with no override, that is the root; if B
		// overrides sorting, the climb ends at B. The visited set ends the loop should the parent
		// links form a circle.
		while (!Visited.Contains(Sorter))
		{
			Visited.Add(Sorter);
			UVessaCanvas* Parent = Sorter->ParentCanvas.Get();
			if (Sorter->IsRootCanvas() || Sorter->bOverrideSorting || !IsValid(Parent) || Sorter->HasAnyFlags(RF_BeginDestroyed))
			{
				break;
			}
			Sorter = Parent;
		}
		Sorter->AddDirtyFlags(EVessaCanvasDirtyFlags::NeedsResort);
		// The InResortList flag keeps a canvas from being queued twice when several nested
		// canvases change before the list is worked off.
		if (Sorter->OwningManager && !Sorter->HasDirtyFlags(EVessaCanvasDirtyFlags::InResortList))
		{
			Sorter->AddDirtyFlags(EVessaCanvasDirtyFlags::InResortList);
			Sorter->OwningManager->AddCanvasToResort(Sorter);
		}
	}
	if (IsRootCanvas())
	{
		UIMesh->RefreshChildCanvasSectionBounds();
	}
	if (bBoundsToRefresh)
	{
		UIMesh->RefreshRenderState();
	}
}

FVessaDrawTextureSet UVessaCanvas::MakeDrawTextureSet(const FVessaUIDrawCall& Call, UTexture* LayerTable, UTexture* RectBlock, UTexture* Paint)
{
	FVessaDrawTextureSet Set;
	// Marks a full set for the built-in shader. The sets made in BindPlainMaterialTextures leave
	// this field at its default.
	Set.bHasDrawTextures = 1;
	Set.MainTexture = AsTexture(Call.MainTexture.Get());
	Set.FontTexture = AsTexture(Call.FontTexture.Get());
	Set.WidgetPropertyDataTexture = IsValid(WidgetPropertyDataAsTexture) ? WidgetPropertyDataAsTexture->GetTexture() : nullptr;
	Set.ClipDataTexture = GetClipDataTexture();
	Set.RenderLayerTableTexture = LayerTable;
	Set.RectBlockDataTexture = RectBlock;
	Set.PaintDataTexture = Paint;
	Set.ClipMaskTexture0 = AsTexture(Call.ClipMaskTexture0.Get());
	Set.ClipMaskTexture1 = AsTexture(Call.ClipMaskTexture1.Get());
	Set.FontAtlasInfo = VessaComputeFontAtlasInfo(Call.FontTexture.Get(), Call.FontData.Get());
	Set.BlendMode = EVessaUIBlendMode(Call.BlendMode);
	Set.bReadsBackdrop = Call.bReadsBackdrop;
	return Set;
}

// Used for calls drawn with a material, whether plain or through a proxy. Such a section needs
// textures of its own only when the call has layer boxes.
void UVessaCanvas::BindPlainMaterialTextures(const FVessaUIDrawCall& Call, UTexture* LayerTable)
{
	if (Call.LayerBoxes.Num() == 0)
	{
		// Clears only when there is something to clear, such as a set left from a pass in which
		// the section used the built-in shader or had layer boxes. The property texture is tested
		// as well because the smaller set below carries it.
		if (UIMesh->HasSectionTextures(Call.Section) || Call.Section->Textures.WidgetPropertyDataTexture.IsValid())
		{
			UIMesh->SetSectionTextures(Call.Section, FVessaDrawTextureSet());
		}
		return;
	}
	// The UI vertex path needs these two to move the vertices of render layers.
	FVessaDrawTextureSet Set;
	Set.WidgetPropertyDataTexture = IsValid(WidgetPropertyDataAsTexture) ? WidgetPropertyDataAsTexture->GetTexture() : nullptr;
	Set.RenderLayerTableTexture = LayerTable;
	UIMesh->SetSectionTextures(Call.Section, Set);
}

// Picks one of three routes per drawn section: its own material, the built-in shader, or the
// canvas default material. Proxies come from one pool per material and are handed out in draw call
// order.
void UVessaCanvas::BindDrawCallMaterials()
{
	if (!IsValid(UIMesh))
	{
		return;
	}
	// Pool upkeep: a pool whose spare proxies went unused for long enough gives them up.
	bool bRemoved = false;
	for (auto It = MaterialProxyPools.CreateIterator(); It; ++It)
	{
		FVessaMaterialProxyPool& Pool = It->Value;
		// HandedOut still holds the count from the previous pass. With 5 proxies and 3 in use, the
		// idle count rises by one each pass and the 121st such pass in a row cuts the pool to 3.
		// One pass that uses all of them starts the count over.
		if (Pool.HandedOut < Pool.Proxies.Num())
		{
			if (++Pool.IdlePasses > MaterialPoolIdlePasses)
			{
				Pool.Proxies.SetNum(Pool.HandedOut);
				Pool.IdlePasses = 0;
			}
		}
		else
		{
			Pool.IdlePasses = 0;
		}
		// Reset only after the comparison above has used it; from here on it is the cursor for
		// this pass.
		Pool.HandedOut = 0;
		// A pool cut down to nothing goes away, and one whose material has been destroyed goes at
		// once, without waiting out the idle count.
		if (Pool.Proxies.Num() == 0 || !It->Key.IsValid())
		{
			It.RemoveCurrent();
			bRemoved = true;
		}
	}
	if (bRemoved)
	{
		// Compacting moves map elements, so it waits until the iterator is finished.
		MaterialProxyPools.Compact();
	}

	const EVessaRenderMode RootMode = GetRootRenderModeForSections();
	const UVessaUISettings* UISettings = GetDefault<UVessaUISettings>();
	// The built-in shader is an option only in modes drawn by the UI renderer; in other modes a
	// call without its own material falls through to the default one.
	const bool bBuiltIn = UISettings && UISettings->bUseBuiltInUIShader && IsDrawnByUIRendererMode(RootMode);
	UVessaUIRenderLayerTable* Table = GetRenderLayerTable(false);
	UTexture* LayerTable = Table ? Table->GetTexture() : nullptr;
	UVessaUIManagerWorldSubsystem* Manager = OwningManager ? OwningManager : UVessaUIManagerWorldSubsystem::GetForObject(GetWidget());
	UTexture* Paint = Manager ? Manager->GetPaintRowsTexture() : nullptr;
	UTexture* RectBlock = Manager ? Manager->GetDefaultRectBlockDataTexture() : nullptr;
	const float RendererScalar = IsDrawnByUIRendererMode(RootMode) ? 1.f : 0.f;

	for (FVessaUIDrawCall& Call : BatchResult.DrawCalls)
	{
		if (!Call.Section)
		{
			continue;
		}
		const bool bBatch = Call.GetKind() == EVessaUIDrawCallKind::Batch;
		const bool bDirect = Call.GetKind() == EVessaUIDrawCallKind::DirectMesh && Call.bSectionDrawn;
		if (!bBatch && !bDirect)
		{
			continue;
		}
		UMaterialInterface* Own = Cast<UMaterialInterface>(Call.Material.Get());
		UMaterialInterface* Material = nullptr;
		bool bThroughProxy = false;
		if (IsValid(Own))
		{
			Material = Own;
			// Dynamic instances and materials made for this UI take parameters through a proxy.
			// Any other material is drawn as it is.
			bThroughProxy = Own->IsA(UMaterialInstanceDynamic::StaticClass()) || IsVessaUIMaterial(Own);
		}
		else if (bBuiltIn)
		{
			UIMesh->SetSectionTextures(Call.Section, MakeDrawTextureSet(Call, LayerTable, RectBlock, Paint));
			UIMesh->QueueSectionMaterial(Call.Section, nullptr, nullptr);
			continue;
		}
		else if (UMaterialInterface* Default = GetDefaultMaterial(); IsValid(Default))
		{
			// The canvas default is always drawn through a proxy.
			Material = Default;
			bThroughProxy = true;
		}
		else
		{
			// The built-in route queues the same two nulls, so a texture set left on the section
			// is removed to keep the two cases apart.
			if (UIMesh->HasSectionTextures(Call.Section))
			{
				UIMesh->SetSectionTextures(Call.Section, FVessaDrawTextureSet());
			}
			UIMesh->QueueSectionMaterial(Call.Section, nullptr, nullptr);
			continue;
		}
		if (!bThroughProxy)
		{
			// Raised on every pass that has such a call, while the proxy route raises it only when
			// its pool grows.
			AddDirtyFlags(EVessaCanvasDirtyFlags::UIMeshRefresh);
			BindPlainMaterialTextures(Call, LayerTable);
			UIMesh->QueueSectionMaterial(Call.Section, Material, nullptr);
			continue;
		}
		FVessaMaterialProxyPool& Pool = MaterialProxyPools.FindOrAdd(TWeakObjectPtr<UMaterialInterface>(Material));
		if (Pool.HandedOut >= Pool.Proxies.Num())
		{
			Pool.Proxies.Add(FVessaUIMaterialProxy::Create(Material));
			AddDirtyFlags(EVessaCanvasDirtyFlags::UIMeshRefresh);
		}
		// The third call with the same material gets index 2. While the calls keep their order,
		// each gets the same proxy as last pass, and the comparison below can skip the update.
		TSharedPtr<FVessaUIMaterialProxy> Proxy = Pool.Proxies[Pool.HandedOut++];
		FVessaUIMaterialParameterSet Parameters;
		Parameters.SetScalar(VessaUIMaterialParameters::IsRenderByVessaUIRenderer, RendererScalar);
		Parameters.SetTexture(VessaUIMaterialParameters::WidgetPropertyDataTexture,
			IsValid(WidgetPropertyDataAsTexture) ? WidgetPropertyDataAsTexture->GetTexture() : nullptr);
		Parameters.SetTexture(VessaUIMaterialParameters::ClipDataTexture, GetClipDataTexture());
		Parameters.SetTexture(VessaUIMaterialParameters::MainTexture, AsTexture(Call.MainTexture.Get()));
		Parameters.SetTexture(VessaUIMaterialParameters::FontTexture, AsTexture(Call.FontTexture.Get()));
		Parameters.SetTexture(VessaUIMaterialParameters::PaintDataTexture, Paint);
		Parameters.SetTexture(VessaUIMaterialParameters::ClipMaskTexture0, AsTexture(Call.ClipMaskTexture0.Get()));
		Parameters.SetTexture(VessaUIMaterialParameters::ClipMaskTexture1, AsTexture(Call.ClipMaskTexture1.Get()));
		const FVector4f Atlas = VessaComputeFontAtlasInfo(Call.FontTexture.Get(), Call.FontData.Get());
		Parameters.SetVector(VessaUIMaterialParameters::FontAtlasInfo, FLinearColor(Atlas.X, Atlas.Y, Atlas.Z, Atlas.W));
		// All visuals batched into the call write into one shared parameter set, after the canvas
		// has put in its own values.
		for (const TWeakObjectPtr<UVessaVisual>& Entry : Call.Visuals)
		{
			if (const UVessaVisual* Visual = Entry.Get(); IsValid(Visual))
			{
				Visual->AddMaterialParameters(Parameters);
			}
		}
		if (Proxy && !Parameters.Equals(Proxy->GetGameThreadParameters()))
		{
			Proxy->SetParameters(Parameters);
		}
		BindPlainMaterialTextures(Call, LayerTable);
		UIMesh->QueueSectionMaterial(Call.Section, Material, Proxy);
	}

	// Passes the refresh up the parent chain. A canvas that overrides sorting is still flagged,
	// but nothing above it is. A canvas with no draw calls left also takes this path.
	if (HasDirtyFlags(EVessaCanvasDirtyFlags::UIMeshRefresh) || BatchResult.DrawCalls.Num() == 0)
	{
		AddDirtyFlags(EVessaCanvasDirtyFlags::UIMeshRefresh);
		UVessaCanvas* Current = this;
		TSet<const UVessaCanvas*> Visited{this};
		while (!Current->bOverrideSorting)
		{
			UVessaCanvas* Parent = Current->ParentCanvas.Get();
			if (!IsValid(Parent) || Visited.Contains(Parent))
			{
				break;
			}
			Visited.Add(Parent);
			Parent->AddDirtyFlags(EVessaCanvasDirtyFlags::UIMeshRefresh);
			Current = Parent;
		}
	}

	// Rebuilt from all pooled proxies, including spare ones not handed out this pass, so their
	// materials and textures stay listed until the pool is cut. Proxies often share these, hence
	// the unique add.
	MaterialProxyReferences.Reset();
	for (const auto& Pair : MaterialProxyPools)
	{
		for (const TSharedPtr<FVessaUIMaterialProxy>& Proxy : Pair.Value.Proxies)
		{
			if (!Proxy)
			{
				continue;
			}
			MaterialProxyReferences.AddUnique(Proxy->GetGameThreadMaterial());
			for (const auto& Entry : Proxy->GetGameThreadParameters().Textures)
			{
				if (Entry.Value)
				{
					MaterialProxyReferences.AddUnique(Entry.Value);
				}
			}
		}
	}
}

// Numbers the sections in draw call order. A batch, a child canvas and another batch get 0, 1 and
// 2, and a call without a section uses up no number.
void UVessaCanvas::ApplySectionOrder()
{
	if (!IsValid(UIMesh))
	{
		return;
	}
	UIMesh->SetUITranslucentSortPriority(GetActualSortOrder());
	int32 Order = 0;
	for (const FVessaUIDrawCall& Call : BatchResult.DrawCalls)
	{
		if (Call.Section)
		{
			UIMesh->SetSectionRenderPriority(Call.Section, Order++);
		}
		if (Call.GetKind() != EVessaUIDrawCallKind::ChildCanvas)
		{
			continue;
		}
		// A nested canvas numbers its own sections from 0: its mesh is a section of ours.
		UVessaCanvas* Child = Call.ChildCanvas.Get();
		// Guards against a call that names this same canvas, which would recurse without end.
		if (IsValid(Child) && Child != this)
		{
			Child->ApplySectionOrder();
		}
	}
	// Nested canvases reached by the recursion stop here, so the sort is requested once, by the
	// root, after all numbers are set.
	if (!IsRootCanvas())
	{
		return;
	}
	TSharedPtr<FVessaUIRendererViewExtension> Renderer;
	if (RenderMode == EVessaRenderMode::ScreenSpaceOverlay)
	{
		Renderer = UVessaUIManagerWorldSubsystem::GetRendererViewExtension(GetWorld(), true);
	}
	else if (RenderMode == EVessaRenderMode::RenderTarget)
	{
		Renderer = GetOrCreateRenderTargetRenderer();
	}
	if (Renderer)
	{
		Renderer->RequestScreenSort();
	}
}
