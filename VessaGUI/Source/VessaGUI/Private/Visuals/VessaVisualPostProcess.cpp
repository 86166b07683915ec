#include "Visuals/VessaVisualPostProcess.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaClipNode.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Core/VessaWidget.h"
#include "Geometry/VessaUIImageGeometry.h"
#include "Geometry/VessaUIVertexTransform.h"
#include "RHI.h"
#include "TextureResource.h"

namespace
{
bool IsLiveVisualPostProcess(const UObject* Object) { return Object && IsValid(Object) && !Object->IsUnreachable(); }

FTextureResource* ResourceOf(const UTexture* Texture) { return IsLiveVisualPostProcess(Texture) ? Texture->GetResource() : nullptr; }
}

UVessaVisualPostProcess::UVessaVisualPostProcess()
{
	VisualType = EVessaVisualType::PostProcess;
	Geometry = MakeShared<FVessaUIGeometry>();
}

void UVessaVisualPostProcess::MarkWidget(bool bRebuildDrawCalls) const
{
	if (UVessaWidget* Widget = GetWidget())
	{
		Widget->MarkWidgetDirty(bRebuildDrawCalls);
	}
}

// Setters -------------------------------------------------------------------------------------

void UVessaVisualPostProcess::SetEnabled(bool Value)
{
	if (bEnabled != Value)
	{
		bEnabled = Value;
		MarkWidget(true);
	}
}

void UVessaVisualPostProcess::SetMaskTexture(UTexture2D* Value)
{
	if (MaskTexture == Value)
	{
		return;
	}
	MaskTexture = Value;
	SendMaskTextureToRenderer();
	EffectDirtyFlags |= EffectDirtyPositions | EffectDirtyUVs;
	RenderDirtyFlags |= RenderDirtyColor;
	MarkWidget(true);
}

void UVessaVisualPostProcess::SetMaskTextureUVRect(const FVector4& Value)
{
	if (MaskTextureUVRect == Value)
	{
		return;
	}
	MaskTextureUVRect = Value;
	EffectDirtyFlags |= EffectDirtyUVs;
	MarkWidget(false);
}

void UVessaVisualPostProcess::SetUseFullSize(bool Value)
{
	if (bUseFullSize == Value)
	{
		return;
	}
	EffectDirtyFlags |= EffectDirtyPositions;
	bUseFullSize = Value;
	MarkWidget(true);
}

void UVessaVisualPostProcess::SetRenderType(EVessaBackgroundBlurRenderType Value)
{
	if (RenderType == Value)
	{
		return;
	}
	RenderType = Value;
	MarkWidget(false);
	SendSourceTextureToRenderer();
	OnOutputRenderTargetChanged.Broadcast(this);
}

void UVessaVisualPostProcess::SetTintMode(EVessaPostProcessTintMode Value)
{
	if (TintMode == Value)
	{
		return;
	}
	TintMode = Value;
	MarkWidget(false);
	UpdateRenderProxy();
}

void UVessaVisualPostProcess::SetTintStrength(float Value)
{
	Value = FMath::Clamp(Value, 0.0f, 1.0f);
	if (FMath::Abs(Value - TintStrength) <= 1e-8f)
	{
		return;
	}
	TintStrength = Value;
	MarkWidget(false);
	UpdateRenderProxy();
}

// Own operations ------------------------------------------------------------------------------

void UVessaVisualPostProcess::RequestRebuild() { MarkWidget(true); }

bool UVessaVisualPostProcess::ShouldDraw() const { return bEnabled && Geometry->VertexAttributes.Num() > 0; }

void UVessaVisualPostProcess::MarkRenderDirty()
{
	EffectDirtyFlags |= EffectDirtyUVs;
	MarkWidget(false);
}

void UVessaVisualPostProcess::MarkQuadDirty()
{
	EffectDirtyFlags |= EffectDirtyPositions;
	MarkWidget(true);
}

UVessaWidget* UVessaVisualPostProcess::GetEffectAreaWidget() const
{
	UVessaWidget* Widget = GetWidget();
	if (bUseFullSize && Widget)
	{
		if (UVessaCanvas* Canvas = Widget->GetRenderCanvas())
		{
			if (UVessaCanvas* Root = Canvas->GetRootCanvas())
			{
				if (UVessaWidget* RootWidget = Root->GetWidget())
				{
					return RootWidget;
				}
			}
		}
	}
	return Widget;
}

void UVessaVisualPostProcess::BuildQuad(bool bPositions, bool bUVs, bool bColor)
{
	FVessaUIGeometry& G = *Geometry;
	// Existing records keep their values: a build that writes one stream leaves the others.
	G.VertexAttributes.SetNum(4);
	G.LocalVertices.SetNum(4);
	// The proxy draws the four corners alone; the triangles are what mesh raycasts walk.
	G.Indices = {0, 3, 2, 0, 1, 3};
	UVessaWidget* Area = GetEffectAreaWidget();
	if (bPositions && Area)
	{
		const float W = Area->GetWidth();
		const float H = Area->GetHeight();
		const FVector2f C = FVessaUIImageGeometry::CalculatePivotOffset(W, H, FVector2f(float(Area->GetPivot().X), float(Area->GetPivot().Y)));
		const FVector2f Corners[4] = {FVector2f(C.X - W / 2, C.Y - H / 2), FVector2f(C.X + W / 2, C.Y - H / 2), FVector2f(C.X - W / 2, C.Y + H / 2),
			FVector2f(C.X + W / 2, C.Y + H / 2)};
		for (int32 i = 0; i < 4; ++i)
		{
			G.LocalVertices[i].Position = FVector3f(0.0f, Corners[i].X, Corners[i].Y);
		}
		if (Area->GetPixelSnappingInHierarchy())
		{
			FVessaUIImageGeometry::SnapAllVerticesToPixels(G, Area->GetRenderCanvas(), this);
		}
	}
	if (bUVs)
	{
		const FVector2f UVs[4] = {FVector2f(0, 1), FVector2f(1, 1), FVector2f(0, 0), FVector2f(1, 0)};
		for (int32 i = 0; i < 4; ++i)
		{
			G.VertexAttributes[i].UV0 = UVs[i];
		}
	}
	if (bColor)
	{
		const FColor Final = GetFinalColor();
		for (FVessaUIVertexAttribute& A : G.VertexAttributes)
		{
			A.Color = Final;
		}
	}
}

void UVessaVisualPostProcess::RefreshProxyVertices()
{
	const FVessaUIGeometry& G = *Geometry;
	if (ScreenQuad.Num() == 0)
	{
		const FVector2f Clip[4] = {FVector2f(-1, -1), FVector2f(1, -1), FVector2f(-1, 1), FVector2f(1, 1)};
		ScreenQuad.SetNum(4);
		for (int32 i = 0; i < 4; ++i)
		{
			ScreenQuad[i].ClipPosition = Clip[i];
		}
	}
	QuadVertices.SetNum(4);
	for (int32 i = 0; i < 4 && i < G.VertexAttributes.Num(); ++i)
	{
		const FVessaUIVertexAttribute& A = G.VertexAttributes[i];
		ScreenQuad[i].CanvasPosition = A.Position;
		QuadVertices[i].Position = A.Position;
		QuadVertices[i].UV0 = A.UV0;
		QuadVertices[i].UV1 = A.UV1;
	}
	UpdateRenderProxy();
}

void UVessaVisualPostProcess::UpdateRenderProxy()
{
	UVessaWidget* Area = GetEffectAreaWidget();
	UVessaCanvas* AreaCanvas = Area ? Area->GetRenderCanvas() : nullptr;
	if (!RenderProxy.IsValid() || !AreaCanvas)
	{
		return;
	}
	FVessaPostProcessElementData Data;
	Data.RegionVertices.SetNum(ScreenQuad.Num());
	for (int32 i = 0; i < ScreenQuad.Num(); ++i)
	{
		Data.RegionVertices[i].Position = FVector3f(ScreenQuad[i].ClipPosition.X, ScreenQuad[i].ClipPosition.Y, ScreenQuad[i].Zero);
		Data.RegionVertices[i].Extra = ScreenQuad[i].CanvasPosition;
	}
	Data.MeshVertices = QuadVertices;
	Data.PixelSize = FVector2f(Area->GetWidth(), Area->GetHeight());
	if (const UVessaWidget* CanvasWidget = AreaCanvas->GetWidget())
	{
		Data.LocalToCanvas = FMatrix44f(CanvasWidget->GetWorldTransform().ToMatrixWithScale());
	}
	// The root canvas's clip rows, whether or not this widget clips: the render side reads its
	// clip level from them by the row index its geometry carries.
	if (UTexture* ClipData = AreaCanvas->GetClipDataTexture(); IsLiveVisualPostProcess(ClipData))
	{
		Data.ClipDataTexture = ResourceOf(ClipData);
	}
	if (UVessaWidget* Widget = GetWidget())
	{
		if (const FVessaClipNode* Node = Widget->GetClipNode().Get())
		{
			UTexture* Mask0 = nullptr;
			UTexture* Mask1 = nullptr;
			UVessaWidget::GatherClipRegions(Node, Mask0, Mask1);
			Data.ClipMaskTexture0 = ResourceOf(Mask0);
			Data.ClipMaskTexture1 = ResourceOf(Mask1);
		}
		FVector2D Min, Max;
		GetLocalRect(Min, Max);
		const FTransform World = Widget->GetWorldTransform();
		Data.Bounds = FBox(ForceInit);
		Data.Bounds += World.TransformPosition(FVector(0.0, Min.X, Min.Y));
		Data.Bounds += World.TransformPosition(FVector(0.0, Max.X, Max.Y));
	}
	Data.bFullTarget = bUseFullSize;
	const FLinearColor Tint = FLinearColor::FromSRGBColor(Color);
	Data.TintColor = FVector4f(Tint.R, Tint.G, Tint.B, FMath::Clamp(TintStrength, 0.0f, 1.0f));
	Data.TintMode = TintMode;
	RenderProxy.UpdateElementData(std::move(Data));
}

void UVessaVisualPostProcess::AdoptRenderProxy(TSharedPtr<FVessaPostProcessRenderElementProxy> Proxy)
{
	RenderProxy.Release();
	RenderProxy = FVessaPostProcessProxyHandle(std::move(Proxy));
	UpdateRenderProxy();
	SendMaskTextureToRenderer();
	SendSourceTextureToRenderer();
}

void UVessaVisualPostProcess::SendMaskTextureToRenderer()
{
	if (RenderProxy.IsValid())
	{
		RenderProxy.SetMaskTexture(ResourceOf(MaskTexture));
	}
}

void UVessaVisualPostProcess::SendSourceTextureToRenderer()
{
	if (!RenderProxy.IsValid())
	{
		return;
	}
	UTextureRenderTarget2D* Target = nullptr;
	if (!bUseFullSize && RenderType == EVessaBackgroundBlurRenderType::RenderTarget)
	{
		Target = OutputRenderTarget ? OutputRenderTarget.Get() : AutoOutputRenderTarget.Get();
		if (!IsLiveVisualPostProcess(Target))
		{
			Target = nullptr;
		}
	}
	RenderProxy.SetOutputTarget(Target);
}

void UVessaVisualPostProcess::UpdateAutoOutputRenderTarget()
{
	UVessaWidget* Widget = GetWidget();
	if (RenderType != EVessaBackgroundBlurRenderType::RenderTarget || !Widget)
	{
		return;
	}
	int32 W = static_cast<int32>(Widget->GetWidth());
	int32 H = static_cast<int32>(Widget->GetHeight());
	if (W < 1 || H < 1)
	{
		return;
	}
	const int32 MaxSize = GMaxTextureDimensions;
	W = FMath::Min(W, MaxSize);
	H = FMath::Min(H, MaxSize);
	if (!OutputRenderTarget && !AutoOutputRenderTarget)
	{
		UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>(this, UTextureRenderTarget2D::StaticClass(), NAME_None, RF_Transient);
		Target->AddressX = TA_Clamp;
		Target->AddressY = TA_Clamp;
		Target->ClearColor = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
		Target->InitCustomFormat(uint32(W), uint32(H), PF_B8G8R8A8, false);
		AutoOutputRenderTarget = Target;
		AutoTargetReference.Reset(Target);
		SendSourceTextureToRenderer();
		OnOutputRenderTargetChanged.Broadcast(this);
		return;
	}
	UTextureRenderTarget2D* Target = OutputRenderTarget ? OutputRenderTarget.Get() : AutoOutputRenderTarget.Get();
	if (Target->SizeX == W && Target->SizeY == H)
	{
		return;
	}
	Target->ClearColor = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
	Target->InitCustomFormat(uint32(W), uint32(H), PF_B8G8R8A8, false);
	Target->UpdateResourceImmediate();
	SendSourceTextureToRenderer();
	OnOutputRenderTargetChanged.Broadcast(this);
}

// Overrides -----------------------------------------------------------------------------------

void UVessaVisualPostProcess::OnWidgetStarted() { EffectDirtyFlags |= EffectDirtyPositions | EffectDirtyUVs; }

void UVessaVisualPostProcess::OnDetached() { AutoTargetReference.Reset(); }

void UVessaVisualPostProcess::BeginDestroy()
{
	RenderProxy.Release();
	Super::BeginDestroy();
}

void UVessaVisualPostProcess::PostLoad()
{
	Super::PostLoad();
	// A target saved inside the visual is a stale copy of an automatic one.
	if (OutputRenderTarget && OutputRenderTarget->GetOuter() == this)
	{
		OutputRenderTarget = nullptr;
	}
}

void UVessaVisualPostProcess::OnSizeChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged)
{
	if (!(bPivotChanged || bWidthChanged || bHeightChanged))
	{
		return;
	}
	EffectDirtyFlags |= EffectDirtyPositions;
	MarkWidget(true);
	if (bWidthChanged || bHeightChanged)
	{
		UpdateAutoOutputRenderTarget();
	}
}

void UVessaVisualPostProcess::OnTransformUpdated()
{
	Super::OnTransformUpdated();
	UpdateAutoOutputRenderTarget();
}

void UVessaVisualPostProcess::OnCanvasSettingsChanged()
{
	Super::OnCanvasSettingsChanged();
	UpdateAutoOutputRenderTarget();
}

void UVessaVisualPostProcess::MarkAllDirty()
{
	EffectDirtyFlags |= EffectDirtyPositions | EffectDirtyUVs;
	RenderDirtyFlags |= RenderDirtyAll;
	MarkWidget(true);
	SendSourceTextureToRenderer();
}

void UVessaVisualPostProcess::UpdateGeometry()
{
	UVessaWidget* Widget = GetWidget();
	UVessaCanvas* Canvas = Widget ? Widget->GetRenderCanvas() : nullptr;
	if (!Widget || !IsLiveVisualPostProcess(Canvas))
	{
		return;
	}
	FVessaUIGeometry& G = *Geometry;
	const bool bColorDirty = (RenderDirtyFlags & RenderDirtyColor) != 0;
	if (EffectDirtyFlags != 0 || bColorDirty)
	{
		BuildQuad((EffectDirtyFlags & EffectDirtyPositions) != 0, (EffectDirtyFlags & EffectDirtyUVs) != 0, bColorDirty);
	}
	if (RenderDirtyFlags & RenderDirtyClipIndex)
	{
		const float Index = static_cast<float>(ClipDataIndex);
		for (FVessaUIVertexAttribute& A : G.VertexAttributes)
		{
			A.UV1.X = Index;
		}
	}
	if ((EffectDirtyFlags & EffectDirtyPositions) || (RenderDirtyFlags & RenderDirtyTransform))
	{
		TransformGeometryToCanvas(Canvas, this, G);
	}
	if (EffectDirtyFlags != 0 || (RenderDirtyFlags & (RenderDirtyColor | RenderDirtyTransform | RenderDirtyClipIndex)))
	{
		RefreshProxyVertices();
	}
	EffectDirtyFlags = 0;
	RenderDirtyFlags &= ~(RenderDirtyColor | RenderDirtyTransform);
}

bool UVessaVisualPostProcess::GetRenderDataRect(FVector2D& OutMin, FVector2D& OutMax) const
{
	if (!Geometry || Geometry->VertexAttributes.Num() == 0 || !Geometry->CanvasBounds.bIsValid)
	{
		return false;
	}
	OutMin = Geometry->CanvasBounds.Min;
	OutMax = Geometry->CanvasBounds.Max;
	return true;
}

void UVessaVisualPostProcess::GetLocalRect(FVector2D& OutMin, FVector2D& OutMax) const
{
	UVessaWidget* Area = GetEffectAreaWidget();
	if (!Area || Area == GetWidget())
	{
		Super::GetLocalRect(OutMin, OutMax);
		return;
	}
	const FVector2D Size(Area->GetWidth(), Area->GetHeight());
	const FVector2D Centre((0.5 - Area->GetPivot().X) * Size.X, (0.5 - Area->GetPivot().Y) * Size.Y);
	OutMin = Centre - Size * 0.5;
	OutMax = Centre + Size * 0.5;
}
