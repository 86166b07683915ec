#include "Extensions/VessaPostProcessRenderElement.h"

#include "Core/VessaWidget.h"
#include "Geometry/VessaUIImageGeometry.h"
#include "VessaGUIExtensionsModule.h"

UVessaPostProcessRenderElement::~UVessaPostProcessRenderElement() = default;

void UVessaPostProcessRenderElement::SubscribeToPostProcess()
{
	UVessaVisualPostProcess* Source = PostProcess.Get();
	UVessaWidget* SourceWidget = IsValid(Source) ? Source->GetWidget() : nullptr;
	if (bSubscribed || !SourceWidget)
	{
		return;
	}
	bSubscribed = true;
	SubscribedWidget = SourceWidget;
	SubscribedSource = Source;
	// Weak to the element: a callback after it is gone does nothing.
	TWeakObjectPtr<UVessaPostProcessRenderElement> WeakThis(this);
	DimensionsHandle = SourceWidget->OnDimensionsChangedEvent.AddLambda([WeakThis](bool, bool, bool) {
		if (UVessaPostProcessRenderElement* Self = WeakThis.Get())
		{
			Self->RequestRedraw();
		}
	});
	TransformHandle = SourceWidget->GetTransformChangedEvent().AddLambda([WeakThis]() {
		if (UVessaPostProcessRenderElement* Self = WeakThis.Get())
		{
			Self->RequestRedraw();
		}
	});
	TargetHandle = Source->OnOutputRenderTargetChanged.AddLambda([WeakThis](UVessaVisualPostProcess*) {
		if (UVessaPostProcessRenderElement* Self = WeakThis.Get())
		{
			Self->MarkTextureDirty();
		}
	});
}

void UVessaPostProcessRenderElement::UnsubscribeFromPostProcess()
{
	if (!bSubscribed)
	{
		return;
	}
	bSubscribed = false;
	if (UVessaWidget* Widget = SubscribedWidget.Get())
	{
		Widget->OnDimensionsChangedEvent.Remove(DimensionsHandle);
		Widget->GetTransformChangedEvent().Remove(TransformHandle);
	}
	if (UVessaVisualPostProcess* Source = SubscribedSource.Get())
	{
		Source->OnOutputRenderTargetChanged.Remove(TargetHandle);
	}
	SubscribedWidget.Reset();
	SubscribedSource.Reset();
}

void UVessaPostProcessRenderElement::EnsureMaterialInstance()
{
	if (IsValid(MaterialInstanceDynamic) || !Material)
	{
		return;
	}
	MaterialInstanceDynamic = UMaterialInstanceDynamic::Create(Material, this);
	if (MaterialInstanceDynamic)
	{
		// Made at run time for this element alone: never saved, exported or copied.
		MaterialInstanceDynamic->SetFlags(RF_Transient | RF_TextExportTransient | RF_DuplicateTransient);
	}
}

UMaterialInterface* UVessaPostProcessRenderElement::GetMaterialToCreateGeometry()
{
	EnsureMaterialInstance();
	return MaterialInstanceDynamic;
}

UTexture* UVessaPostProcessRenderElement::GetTextureToCreateGeometry()
{
	const UVessaVisualPostProcess* Source = PostProcess.Get();
	if (!IsValid(Source) || Source->GetRenderType() != EVessaBackgroundBlurRenderType::RenderTarget)
	{
		return nullptr;
	}
	if (UTextureRenderTarget2D* Own = Source->GetOutputRenderTarget())
	{
		return Own;
	}
	return Source->GetAutoOutputRenderTarget();
}

void UVessaPostProcessRenderElement::SetWorldToPostProcessParameters(const UVessaVisualPostProcess* Source, UMaterialInstanceDynamic* Instance)
{
	const UVessaWidget* Widget = Source ? Source->GetWidget() : nullptr;
	if (!Widget || !Instance)
	{
		return;
	}
	const FTransform World = Widget->GetWorldTransform();
	const FVector Scale = World.GetScale3D();
	const bool bInvertible = FMath::Abs(Scale.X) > 1e-8 || FMath::Abs(Scale.Y) > 1e-8 || FMath::Abs(Scale.Z) > 1e-8;
	const FMatrix M = bInvertible ? World.Inverse().ToMatrixWithScale() : FMatrix::Identity;
	const double Width = Widget->GetWidth();
	const double Height = Widget->GetHeight();
	const FVector2D Pivot = Widget->GetPivot();
	const double W[4] = {Width, Height, -Pivot.X * Width, -Pivot.Y * Height};
	for (int32 Row = 0; Row < 4; ++Row)
	{
		Instance->SetVectorParameterValue(VessaGUIExtensions::World2PostProcessRowNames[Row],
			FLinearColor(float(M.M[Row][0]), float(M.M[Row][1]), float(M.M[Row][2]), float(W[Row])));
	}
}

void UVessaPostProcessRenderElement::OnBeforeCreateOrUpdateGeometry()
{
	SubscribeToPostProcess();
	UVessaVisualPostProcess* Source = PostProcess.Get();
	if (!IsValid(Source))
	{
		return;
	}
	EnsureMaterialInstance();
	if (IsValid(MaterialInstanceDynamic) && Source->GetRenderType() == EVessaBackgroundBlurRenderType::RenderTarget)
	{
		SetWorldToPostProcessParameters(Source, MaterialInstanceDynamic);
	}
}

void UVessaPostProcessRenderElement::OnUpdateGeometry(FVessaUIGeometry& InGeometry, bool bTriangleChanged, bool bVertexPositionChanged,
	bool bVertexUVChanged, bool bVertexColorChanged)
{
	UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		InGeometry.ResizeUIVertexPositions(0);
		InGeometry.ResizeUIVertexAttributes(0);
		InGeometry.ResizeUIIndices(0);
		return;
	}
	const FVessaUISpriteInfo WholeTexture;
	const FVector2D Pivot = Widget->GetPivot();
	FVessaUIImageGeometry::BuildSimpleQuad(InGeometry, Widget->GetWidth(), Widget->GetHeight(), FVector2f(float(Pivot.X), float(Pivot.Y)), WholeTexture,
		Widget->GetRenderCanvas(), this, GetFinalColor(), bTriangleChanged, bVertexPositionChanged, bVertexUVChanged, bVertexColorChanged);
}

void UVessaPostProcessRenderElement::OnWidgetStarted()
{
	Super::OnWidgetStarted();
	SubscribeToPostProcess();
}

void UVessaPostProcessRenderElement::OnWidgetStopped()
{
	Super::OnWidgetStopped();
	UnsubscribeFromPostProcess();
}
