/*
 * Draws a quad or a text with a dynamic material instance fed from another visual's post-process
 * output. Both elements share the helpers below, which bind them to the source's size, transform
 * and render-target events so that a change there triggers a redraw. Before geometry is built,
 * each element subscribes if it has not yet done so, makes sure its instance exists and, when the
 * source renders to a target, writes the transform from world space into the source's space.
 * Stopping the widget removes the bindings.
 */
#include "Extensions/VessaPostProcessRenderElement.h"

#include "Core/VessaWidget.h"
#include "Geometry/VessaUIImageGeometry.h"
#include "VessaGUIExtensionsModule.h"

namespace VessaPostProcessRenderElementDetail
{
// Binds an element weakly to its source's size, place and target; false when already bound or
// the source has no widget.
template <typename TElement>
bool Subscribe(TElement* Element, bool bTextElement)
{
	UVessaVisualPostProcess* Source = Element->PostProcess.Get();
	UVessaWidget* SourceWidget = IsValid(Source) ? Source->GetWidget() : nullptr;
	// This runs before each geometry update, so the flag keeps callbacks from piling up. When the
	// source has no widget yet, the flag stays false and the next call tries again.
	if (Element->bSubscribed || !SourceWidget)
	{
		return false;
	}
	Element->bSubscribed = true;
	// The objects actually bound are remembered because PostProcess may point to another source by
	// the time Unsubscribe runs, and the handles mean something only to these two.
	Element->SubscribedWidget = SourceWidget;
	Element->SubscribedSource = Source;
	// A callback after the element is gone does nothing.
	TWeakObjectPtr<TElement> WeakElement(Element);
	Element->DimensionsHandle = SourceWidget->OnDimensionsChangedEvent.AddLambda([WeakElement](bool, bool, bool) {
		if (TElement* Self = WeakElement.Get())
		{
			Self->RequestRedraw();
		}
	});
	Element->TransformHandle = SourceWidget->GetTransformChangedEvent().AddLambda([WeakElement]() {
		if (TElement* Self = WeakElement.Get())
		{
			Self->RequestRedraw();
		}
	});
	Element->TargetHandle = Source->OnOutputRenderTargetChanged.AddLambda([WeakElement, bTextElement](UVessaVisualPostProcess*) {
		if (TElement* Self = WeakElement.Get())
		{
			Self->MarkTextureDirty();
			if (bTextElement)
			{
				// The text element receives the target as a material parameter, so a new target
				// has to reach its material as well.
				Self->MarkMaterialDirty();
			}
		}
	});
	return true;
}

template <typename TElement>
void Unsubscribe(TElement* Element)
{
	if (!Element->bSubscribed)
	{
		return;
	}
	Element->bSubscribed = false;
	// Widget and source are checked separately because either may be destroyed before the other. A
	// destroyed one took its callbacks with it and needs no removal.
	if (UVessaWidget* Widget = Element->SubscribedWidget.Get())
	{
		Widget->OnDimensionsChangedEvent.Remove(Element->DimensionsHandle);
		Widget->GetTransformChangedEvent().Remove(Element->TransformHandle);
	}
	if (UVessaVisualPostProcess* Source = Element->SubscribedSource.Get())
	{
		Source->OnOutputRenderTargetChanged.Remove(Element->TargetHandle);
	}
	Element->SubscribedWidget.Reset();
	Element->SubscribedSource.Reset();
}

// The target the source draws into: its own when one is set, else the one it keeps itself.
UTexture* OutputOf(const UVessaVisualPostProcess* Source)
{
	if (UTextureRenderTarget2D* Own = Source->GetOutputRenderTarget())
	{
		return Own;
	}
	return Source->GetAutoOutputRenderTarget();
}

UMaterialInstanceDynamic* MakeInstance(UMaterialInterface* Parent, UObject* Outer)
{
	UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Parent, Outer);
	if (Instance)
	{
		// Made at run time for this element alone: never saved, exported or copied.
		Instance->SetFlags(RF_Transient | RF_TextExportTransient | RF_DuplicateTransient);
	}
	return Instance;
}
}

UVessaPostProcessRenderElement::~UVessaPostProcessRenderElement() = default;

void UVessaPostProcessRenderElement::SubscribeToPostProcess()
{
	VessaPostProcessRenderElementDetail::Subscribe(this, false);
}

void UVessaPostProcessRenderElement::UnsubscribeFromPostProcess()
{
	VessaPostProcessRenderElementDetail::Unsubscribe(this);
}

void UVessaPostProcessRenderElement::EnsureMaterialInstance()
{
	// An instance is made once and kept while it is valid. Without a Material none is made, and
	// GetMaterialToCreateGeometry returns null.
	if (IsValid(MaterialInstanceDynamic) || !Material)
	{
		return;
	}
	MaterialInstanceDynamic = VessaPostProcessRenderElementDetail::MakeInstance(Material, this);
}

UMaterialInterface* UVessaPostProcessRenderElement::GetMaterialToCreateGeometry()
{
	EnsureMaterialInstance();
	return MaterialInstanceDynamic;
}

UTexture* UVessaPostProcessRenderElement::GetTextureToCreateGeometry()
{
	const UVessaVisualPostProcess* Source = PostProcess.Get();
	// Only a source that renders to a target has an output to sample; in other modes the element
	// has no texture.
	if (!IsValid(Source) || Source->GetRenderType() != EVessaBackgroundBlurRenderType::RenderTarget)
	{
		return nullptr;
	}
	return VessaPostProcessRenderElementDetail::OutputOf(Source);
}

// Fills four vector parameters with the inverse of the source widget's world transform, plus its
// size and pivot offset. It is static so that the text element can send the same layout. Without a
// widget or an instance the parameters stay as they were.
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
	// The fourth column of an affine matrix is constant, so its slots carry the size and pivot
	// offset instead. A 200 by 100 widget with pivot (0.5, 0.5) sends 200, 100, -100 and -50, one
	// per row.
	const double W[4] = {Width, Height, -Pivot.X * Width, -Pivot.Y * Height};
	for (int32 Row = 0; Row < 4; ++Row)
	{
		Instance->SetVectorParameterValue(VessaGUIExtensions::World2PostProcessRowNames[Row],
			FLinearColor(float(M.M[Row][0]), float(M.M[Row][1]), float(M.M[Row][2]), float(W[Row])));
	}
}

void UVessaPostProcessRenderElement::OnBeforeCreateOrUpdateGeometry()
{
	// Tried again here because the source may have had no widget, or not been set, when this
	// element's own widget started.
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
		// Without a widget there is no size to build from. All three buffers are emptied so that
		// no triangles of an earlier build remain.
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
	// Clears the bound state too, so a later start can bind to whatever source is set by then.
	UnsubscribeFromPostProcess();
}

// Text element -------------------------------------------------------------------------------

UVessaPostProcessRenderElement_Text::~UVessaPostProcessRenderElement_Text() = default;

void UVessaPostProcessRenderElement_Text::SubscribeToPostProcess()
{
	VessaPostProcessRenderElementDetail::Subscribe(this, true);
}

void UVessaPostProcessRenderElement_Text::UnsubscribeFromPostProcess()
{
	VessaPostProcessRenderElementDetail::Unsubscribe(this);
}

void UVessaPostProcessRenderElement_Text::EnsureMaterialInstance()
{
	UMaterialInterface* Parent = GetOverrideMaterial();
	// The override material can be swapped at run time. An instance of the old parent is dropped
	// so that the next step makes one from the new parent; if the override is now null, none is
	// made.
	if (IsValid(MaterialInstanceDynamic) && MaterialInstanceDynamic->Parent != Parent)
	{
		MaterialInstanceDynamic = nullptr;
	}
	if (!IsValid(MaterialInstanceDynamic) && Parent)
	{
		MaterialInstanceDynamic = VessaPostProcessRenderElementDetail::MakeInstance(Parent, this);
	}
}

UMaterialInterface* UVessaPostProcessRenderElement_Text::GetMaterialToCreateGeometry()
{
	EnsureMaterialInstance();
	return MaterialInstanceDynamic;
}

void UVessaPostProcessRenderElement_Text::OnBeforeCreateOrUpdateGeometry()
{
	// The base class prepares the text first; the source's texture and transform are then written
	// to the material instance.
	Super::OnBeforeCreateOrUpdateGeometry();
	SubscribeToPostProcess();
	UVessaVisualPostProcess* Source = PostProcess.Get();
	if (!IsValid(Source))
	{
		return;
	}
	EnsureMaterialInstance();
	if (IsValid(MaterialInstanceDynamic) && Source->GetRenderType() == EVessaBackgroundBlurRenderType::RenderTarget)
	{
		// Set before each geometry update, so a target the source has replaced is picked up here
		// after TargetHandle's callback has marked the material dirty.
		MaterialInstanceDynamic->SetTextureParameterValue(VessaGUIExtensions::PostProcessTextureName, VessaPostProcessRenderElementDetail::OutputOf(Source));
		UVessaPostProcessRenderElement::SetWorldToPostProcessParameters(Source, MaterialInstanceDynamic);
	}
}

void UVessaPostProcessRenderElement_Text::OnWidgetStarted()
{
	Super::OnWidgetStarted();
	SubscribeToPostProcess();
}

void UVessaPostProcessRenderElement_Text::OnWidgetStopped()
{
	Super::OnWidgetStopped();
	// Stops the source's events from asking a stopped text for redraws.
	UnsubscribeFromPostProcess();
}
