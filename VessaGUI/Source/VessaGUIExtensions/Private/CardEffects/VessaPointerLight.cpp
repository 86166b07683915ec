/*
 * Feeds a movable light to the bevels and borders of a widget and its descendants. UpdateLight
 * picks a target position and intensity, from the pointer or from the set position, moves the
 * current values towards them and hands over to ApplyLight. That turns the position into a world
 * point, and LightWidget walks the tree, bringing the point into the frame of each widget it
 * lights. LitStyles and LitBlocks remember what was lit, so that whatever drops out on a later
 * pass, or when the light is cleared, is switched off.
 */
#include "CardEffects/VessaPointerLight.h"

#include "CardEffects/VessaCardPointer.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "Shapes/VessaLayerStyle.h"
#include "Shapes/VessaRectBlock.h"
#include "Shapes/VessaShapeBlendGroup.h"

#include <cmath>

namespace VessaPointerLightDetail
{
FVector ToLocal(const UVessaWidget* Widget, const FVector& World)
{
	const FVector4 Local = Widget->GetRenderMatrix().Inverse().TransformPosition(World);
	return FVector(Local.X, Local.Y, Local.Z);
}

void SwitchOffBlock(UVessaRectBlock* Block)
{
	Block->SetBorderLight(false, FVector2f(0.0f, 0.0f), 0.0f, FColor(0, 0, 0, 0));
}
}

void UVessaPointerLight::SetEnabled(bool value)
{
	if (bEnabled != value)
	{
		bEnabled = value;
		// The zero delta skips the fade: enabling goes straight to the target intensity, and
		// disabling ends in ClearLight.
		UpdateLight(0.0f);
	}
}

void UVessaPointerLight::SetLightPosition(FVector2D value)
{
	LightPosition = value;
	// While the pointer is followed the value is just stored. Tick still reads it outside a game,
	// where it is the fallback.
	if (!bFollowPointer)
	{
		UpdateLight(0.0f);
	}
}

void UVessaPointerLight::UpdateLight(float DeltaTime)
{
	UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return;
	}
	if (!bEnabled)
	{
		ClearLight();
		return;
	}
	const FVector2D Centre = Widget->GetLocalSpaceCenter();
	const double HalfWidth = Widget->GetWidth() * 0.5;
	const double HalfHeight = Widget->GetHeight() * 0.5;
	// These defaults hold when the pointer is missing or too far off: the intensity heads for 0
	// while the position stays, so the light dies away where it last was.
	FVector2D TargetPosition = CurrentPosition;
	float TargetIntensity = 0.0f;
	bool bMayMove = false;
	if (!bFollowPointer)
	{
		TargetPosition = LightPosition;
		TargetIntensity = Intensity;
		bMayMove = true;
	}
	else
	{
		FVector Local;
		bool bNear = false;
		if (VessaCardPointer::GetPointerLocalPosition(Widget, UserIndex, PointerId, Local))
		{
			const FVector2D Position(Local.Y - Centre.X, Local.Z - Centre.Y);
			// Radius widens the bounds, because a light just outside can still reach the edge.
			// With a half width of 100 and a radius of 50, a pointer up to 150 from the centre
			// counts.
			if (FMath::Abs(Position.X) <= HalfWidth + Radius && FMath::Abs(Position.Y) <= HalfHeight + Radius)
			{
				TargetPosition = Position;
				TargetIntensity = Intensity;
				bMayMove = true;
				bNear = true;
			}
		}
		const UWorld* World = GetWorld();
		if (!bNear && World && !World->IsGameWorld())
		{
			// Outside a game there is no pointer to follow: show the light where it is set.
			TargetPosition = LightPosition;
			TargetIntensity = Intensity;
			bMayMove = true;
		}
	}

	if (bFollowPointer && DeltaTime > 0.0f)
	{
		const float Difference = TargetIntensity - CurrentIntensity;
		if (Difference * Difference >= 1e-8f)
		{
			// A negative speed would turn the step's bounds round and throw the intensity past its
			// target: it fades nothing, as a speed of 0 does.
			const float MaxStep = FMath::Max(Intensity, 0.1f) * FMath::Max(FadeSpeed, 0.0f) * DeltaTime;
			// With Intensity 1, FadeSpeed 4 and frames of 0.1 s the step is 0.4, so a light rises
			// 0, 0.4, 0.8, 1. The floor of 0.1 in the step lets a light fade out even after
			// Intensity is set to 0.
			CurrentIntensity += FMath::Clamp(Difference, -MaxStep, MaxStep);
		}
	}
	else
	{
		CurrentIntensity = TargetIntensity;
	}

	if (bMayMove)
	{
		// Tests the intensity already stepped above. The first placement after ClearLight jumps,
		// since bPositionSet is false, so the light does not slide in from an old spot.
		if (bPositionSet && CurrentIntensity > 0.0f && FollowSharpness > 0.0f && DeltaTime > 0.0f && bFollowPointer)
		{
			CurrentPosition += (TargetPosition - CurrentPosition) * (1.0 - std::exp(-double(FollowSharpness) * double(DeltaTime)));
		}
		else
		{
			CurrentPosition = TargetPosition;
		}
		bPositionSet = true;
	}
	ApplyLight();
}

// Lights this widget where it qualifies, then goes on to its children whether it did or not. What
// was lit is added to the two lists, which ApplyLight compares with the previous pass.
void UVessaPointerLight::LightWidget(UVessaWidget* Widget, const FVector& WorldLight, TArray<TWeakObjectPtr<UVessaLayerStyle>>& OutStyles,
	TArray<TWeakObjectPtr<UVessaRectBlock>>& OutBlocks) const
{
	if (bLightBevels)
	{
		UVessaLayerStyle* Style = Widget->GetComponent<UVessaLayerStyle>();
		if (IsValid(Style) && Style->IsEnabled() && Style->GetEffectiveStyle().BevelEmboss.bEnabled)
		{
			// Blended shapes share one bevel: the light is measured on the shape they follow.
			const UVessaWidget* Reference = Widget;
			if (const UVessaShapeBlendGroup* Group = Widget->GetComponent<UVessaShapeBlendGroup>())
			{
				if (const UVessaRectBlock* Target = Group->GetTarget(); IsValid(Target) && Target->GetWidget())
				{
					Reference = Target->GetWidget();
				}
			}
			const FVector Local = VessaPointerLightDetail::ToLocal(Reference, WorldLight);
			const FVector2D Centre = Reference->GetLocalSpaceCenter();
			FVessaLayerStyleLightInput Light;
			Light.Params[0] = float(Local.Y - Centre.X);
			// Measured from the centre with Y downwards, so a light 30 above the centre gives -30.
			// The border light further down counts from the left bottom corner with Y upwards
			// instead.
			Light.Params[1] = float(Centre.Y - Local.Z);
			Light.Params[2] = Height;
			Light.Params[3] = Radius;
			Light.Color = LightColor;
			Light.Intensity = CurrentIntensity;
			Style->SetPointerLight(&Light);
			OutStyles.AddUnique(Style);
		}
	}
	if (bRevealBorders)
	{
		UVessaRectBlock* Block = Cast<UVessaRectBlock>(Widget->GetVisual());
		if (IsValid(Block) && Block->GetEnableBorder())
		{
			const FVector Local = VessaPointerLightDetail::ToLocal(Widget, WorldLight);
			const FVector2D Corner = Widget->GetLocalSpaceLeftBottomPoint();
			FColor Color = LightColor;
			// The intensity travels in the alpha and replaces the one in LightColor: 0.5 becomes
			// 128, and anything above 1 stays at 255.
			Color.A = uint8(FMath::RoundToInt32(FMath::Clamp(CurrentIntensity, 0.0f, 1.0f) * 255.0f));
			Block->SetBorderLight(true, FVector2f(float(Local.Y - Corner.X), float(Local.Z - Corner.Y)), Radius, Color);
			OutBlocks.AddUnique(Block);
		}
	}
	for (UVessaWidget* Child : Widget->GetChildren())
	{
		if (IsValid(Child))
		{
			LightWidget(Child, WorldLight, OutStyles, OutBlocks);
		}
	}
}

void UVessaPointerLight::ApplyLight()
{
	UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return;
	}
	TArray<TWeakObjectPtr<UVessaLayerStyle>> Styles;
	TArray<TWeakObjectPtr<UVessaRectBlock>> Blocks;
	// With no light to show, both lists stay empty and the loops below switch off everything lit
	// before.
	if (CurrentIntensity > 0.0f && bPositionSet)
	{
		const FVector2D Centre = Widget->GetLocalSpaceCenter();
		// CurrentPosition is an offset from the centre within the widget's plane, so the centre is
		// added back and local X is 0.
		const FVector4 World = Widget->GetRenderMatrix().TransformPosition(FVector(0.0, Centre.X + CurrentPosition.X, Centre.Y + CurrentPosition.Y));
		LightWidget(Widget, FVector(World.X, World.Y, World.Z), Styles, Blocks);
	}
	// Runs after the new pass, so that something lit both times is updated without being switched
	// off in between. The pointers are weak, as a style or block may be gone by now.
	for (const TWeakObjectPtr<UVessaLayerStyle>& Previous : LitStyles)
	{
		if (UVessaLayerStyle* Style = Previous.Get(); IsValid(Style) && !Styles.Contains(Previous))
		{
			Style->SetPointerLight(nullptr);
		}
	}
	for (const TWeakObjectPtr<UVessaRectBlock>& Previous : LitBlocks)
	{
		if (UVessaRectBlock* Block = Previous.Get(); IsValid(Block) && !Blocks.Contains(Previous))
		{
			VessaPointerLightDetail::SwitchOffBlock(Block);
		}
	}
	LitStyles = std::move(Styles);
	LitBlocks = std::move(Blocks);
}

void UVessaPointerLight::ClearLight()
{
	for (const TWeakObjectPtr<UVessaLayerStyle>& Previous : LitStyles)
	{
		if (UVessaLayerStyle* Style = Previous.Get(); IsValid(Style))
		{
			Style->SetPointerLight(nullptr);
		}
	}
	for (const TWeakObjectPtr<UVessaRectBlock>& Previous : LitBlocks)
	{
		if (UVessaRectBlock* Block = Previous.Get(); IsValid(Block))
		{
			VessaPointerLightDetail::SwitchOffBlock(Block);
		}
	}
	LitStyles.Reset();
	LitBlocks.Reset();
	CurrentIntensity = 0.0f;
	bPositionSet = false;
}

void UVessaPointerLight::OnUnregister()
{
	// Switched off first, so that styles and blocks which outlive this component do not stay lit.
	ClearLight();
	Super::OnUnregister();
}

void UVessaPointerLight::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	UpdateLight(DeltaTime);
}
