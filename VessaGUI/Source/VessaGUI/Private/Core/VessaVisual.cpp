/*
 * Keeps the colour, opacity and clip state of something a widget draws, and records which parts of
 * its render data are out of date. Setters change a field and add bits to RenderDirtyFlags; colour
 * changes also ask the owning widget for a redraw, while a visual without a widget just keeps its
 * flags. The final colour combines the stored multiplier with the widget's inherited tint and
 * opacity. Tweens run through the ordinary getters and setters, so a step that changes the value
 * marks colour dirty as a direct call would.
 */
#include "Core/VessaVisual.h"
#include "Core/VessaChangeStamps.h"
#include "Core/VessaWidget.h"
#include "VessaTweenBPLibrary.h"
#include "VessaTweener.h"

UVessaVisual::UVessaVisual()
{
	VessaGUI::NoteChange(this);
}

void UVessaVisual::SetColor(FColor Value)
{
	if (Value == Color)
	{
		return;
	}
	Color = Value;
	MarkColorDirty();
}

void UVessaVisual::ApplyAlpha(float Value)
{
	// Truncation, not rounding: 0.999 is 254.
	const uint8 Byte = static_cast<uint8>(FMath::Clamp(Value, 0.0f, 1.0f) * 255.0f);
	if (Byte == Color.A)
	{
		return;
	}
	MarkColorDirty();
	Color.A = Byte;
}

void UVessaVisual::SetAlpha(float Value)
{
	ApplyAlpha(Value);
}

void UVessaVisual::SetColorMultiplier(const FLinearColor& Value)
{
	// Compared exactly, with no tolerance, so even a tiny tween step counts as a change.
	if (Value.R == ColorMultiplier.R && Value.G == ColorMultiplier.G && Value.B == ColorMultiplier.B && Value.A == ColorMultiplier.A)
	{
		return;
	}
	ColorMultiplier = Value;
	MarkColorDirty();
}

// Multiplier and tint are applied to the colour in linear space and converted back to sRGB, while
// alpha is scaled directly. A combined multiplier of exactly one skips that trip and leaves the
// colour bytes as given. Opacity comes last and is cut: alpha 255 at opacity 0.5 gives 127.
FColor UVessaVisual::GetFinalColorOf(FColor Base) const
{
	FColor Result = Base;
	UVessaWidget* Widget = GetWidget();
	FLinearColor M = ColorMultiplier;
	float Opacity = 1.0f;
	if (Widget)
	{
		const FLinearColor Tint = Widget->GetInheritedContentTint();
		M = FLinearColor(Tint.R * M.R, Tint.G * M.G, Tint.B * M.B, Tint.A * M.A);
		Opacity = Widget->GetFinalRenderOpacity();
	}
	if (M.R != 1.0f || M.G != 1.0f || M.B != 1.0f || M.A != 1.0f)
	{
		FLinearColor Linear = FLinearColor::FromSRGBColor(Base);
		Linear.R *= M.R;
		Linear.G *= M.G;
		Linear.B *= M.B;
		Linear.A = (Base.A / 255.0f) * M.A;
		Result = Linear.ToFColorSRGB();
	}
	Result.A = static_cast<uint8>(FMath::Clamp(Result.A * Opacity, 0.0f, 255.0f));
	return Result;
}

void UVessaVisual::MarkColorDirty()
{
	VessaGUI::NoteChange(this);
	RenderDirtyFlags |= RenderDirtyColor;
	RequestRedraw();
}

void UVessaVisual::RequestRedraw()
{
	VessaGUI::NoteChange(this);
	if (UVessaWidget* Widget = GetWidget())
	{
		Widget->MarkWidgetDirty(false);
	}
}

void UVessaVisual::SetDataRow(int32 Row)
{
	if (Row == DataRow)
	{
		return;
	}
	RenderDirtyFlags |= RenderDirtyClipIndex | RenderDirtyDataRow | RenderDirtyPropertyData;
	DataRow = Row;
	CachedLayerValue = -1;
}

void UVessaVisual::RefreshClipDataIndex()
{
	// Row 0 of a clip data texture is never a node's: it reads as no clip.
	const UVessaWidget* Widget = GetWidget();
	const FVessaClipNode* Node = Widget ? Widget->GetClipNode().Get() : nullptr;
	// A missing clip node and a node with a negative row both end up as index 0, and the flag is
	// raised only when the index really changes.
	const int32 Index = Node ? FMath::Max(Node->DataRowIndex, 0) : 0;
	if (Index != ClipDataIndex)
	{
		RenderDirtyFlags |= RenderDirtyClipIndex;
		ClipDataIndex = Index;
	}
}

void UVessaVisual::OnAttached()
{
	VessaGUI::NoteChange(this);
	RenderDirtyFlags |= RenderDirtyColor | RenderDirtyTransform;
}

// OutShape is reset first, so a caller that reuses one struct keeps nothing from an earlier answer
// except this refusal and its reason.
bool UVessaVisual::GetClipShape(FVessaClipShape& OutShape) const
{
	OutShape = FVessaClipShape();
	OutShape.Reason = FString::Printf(TEXT("a %s draws no shape a clip level can follow"), *GetClass()->GetName());
	return false;
}

void UVessaVisual::OnSizeChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged)
{
	(void)bPivotChanged;
	(void)bWidthChanged;
	(void)bHeightChanged;
}

void UVessaVisual::OnRenderCanvasChanged(UVessaCanvas* OldCanvas, UVessaCanvas* NewCanvas, UVessaWidget* Widget)
{
	VessaGUI::NoteChange(this);
	(void)OldCanvas;
	(void)NewCanvas;
	(void)Widget;
	MarkAllDirty();
}

void UVessaVisual::OnCanvasSettingsChanged()
{
	RenderDirtyFlags |= RenderDirtyTransform;
}

void UVessaVisual::MarkAllDirty()
{
	RenderDirtyFlags |= RenderDirtyAll;
	if (UVessaWidget* Widget = GetWidget())
	{
		Widget->MarkWidgetDirty(true);
	}
}

void UVessaVisual::GetLocalRect(FVector2D& OutMin, FVector2D& OutMax) const
{
	if (UVessaWidget* Widget = GetWidget())
	{
		OutMin = Widget->GetLocalSpaceLeftBottomPoint();
		OutMax = Widget->GetLocalSpaceRightTopPoint();
		return;
	}
	OutMin = OutMax = FVector2D(0.0, 0.0);
}

// The rectangle's X and Y go to the Y and Z axes. Both corners share the X of 0.1, so the box has
// no depth.
void UVessaVisual::GetLocalBounds(FVector& OutMin, FVector& OutMax) const
{
	FVector2D Min, Max;
	GetLocalRect(Min, Max);
	OutMin = FVector(0.1, Min.X, Min.Y);
	OutMax = FVector(0.1, Max.X, Max.Y);
}

// Tweens ------------------------------------------------------------------------------------

namespace
{
// Needs a tweener that is not null, which callers test first. The To and From forms of a property
// pass the same replace key.
UVessaTweener* ConfigureVisualTween(UVessaVisual* Visual, UVessaTweener* Tweener, uint64 Key, float Delay, EVessaTweenEase Ease)
{
	Tweener->SetReplaceTarget(Visual, Key);
	Tweener->SetEase(Ease);
	Tweener->SetDelay(Delay);
	UVessaWidget::SetWidgetTweenerAffectByGamePauseAndTimeDilation(Visual->GetWidget(), Tweener);
	return Tweener;
}

UVessaTweener* MakeAlphaTween(UVessaVisual* Visual, float EndValue, float Duration)
{
	// Weak lambdas tie both callbacks to the visual's lifetime, so the captured raw pointer is not
	// used after the visual is gone.
	return UVessaTweenBPLibrary::FloatTo(Visual, FVessaTweenFloatGetterFunction::CreateWeakLambda(Visual, [Visual]() { return Visual->GetAlpha(); }),
		FVessaTweenFloatSetterFunction::CreateWeakLambda(Visual, [Visual](float V) { Visual->SetAlpha(V); }), EndValue, Duration);
}

UVessaTweener* MakeColorTween(UVessaVisual* Visual, FColor EndValue, float Duration)
{
	return UVessaTweenBPLibrary::ColorTo(Visual, FVessaTweenColorGetterFunction::CreateWeakLambda(Visual, [Visual]() { return Visual->GetColor(); }),
		FVessaTweenColorSetterFunction::CreateWeakLambda(Visual, [Visual](FColor V) { Visual->SetColor(V); }), EndValue, Duration);
}
}

UVessaTweener* UVessaVisual::AlphaTo(float endValue, float duration, float delay, EVessaTweenEase ease)
{
	UVessaTweener* Tweener = MakeAlphaTween(this, endValue, duration);
	return Tweener ? ConfigureVisualTween(this, Tweener, AlphaTweenKey, delay, ease) : nullptr;
}

UVessaTweener* UVessaVisual::AlphaFrom(float startValue, float duration, float delay, EVessaTweenEase ease)
{
	// The present alpha is taken as the end value before the start value is applied; the other
	// order would animate from the start value to itself. If no tweener comes back, the alpha is
	// left as it was.
	UVessaTweener* Tweener = MakeAlphaTween(this, GetAlpha(), duration);
	if (!Tweener)
	{
		return nullptr;
	}
	ApplyAlpha(startValue);
	return ConfigureVisualTween(this, Tweener, AlphaTweenKey, delay, ease);
}

UVessaTweener* UVessaVisual::ColorTo(FColor endValue, float duration, float delay, EVessaTweenEase ease)
{
	UVessaTweener* Tweener = MakeColorTween(this, endValue, duration);
	return Tweener ? ConfigureVisualTween(this, Tweener, ColorTweenKey, delay, ease) : nullptr;
}

UVessaTweener* UVessaVisual::ColorFrom(FColor startValue, float duration, float delay, EVessaTweenEase ease)
{
	// Color is captured as the target before SetColor overwrites it, for the same reason as in
	// AlphaFrom.
	UVessaTweener* Tweener = MakeColorTween(this, Color, duration);
	if (!Tweener)
	{
		return nullptr;
	}
	SetColor(startValue);
	return ConfigureVisualTween(this, Tweener, ColorTweenKey, delay, ease);
}
