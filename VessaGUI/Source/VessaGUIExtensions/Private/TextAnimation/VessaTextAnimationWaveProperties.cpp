/*
 * Makes selected characters move, turn or pulse along a sine wave that runs with world time.
 * Registration looks up the text object and starts an update tweener, whose ticks mark the vertex
 * positions dirty so that the text is rebuilt. ApplyToGeometry then computes one sine value per
 * character from its index and the current phase, and ApplyWave of the subclass applies it.
 * Unregistering kills the tweener, which ends the updates.
 */
#include "TextAnimation/VessaTextAnimationWaveProperties.h"

#include "Engine/World.h"
#include "TextAnimation/VessaTextAnimationEasedProperties.h"
#include "VessaCallTweeners.h"
#include "VessaTweenBPLibrary.h"
#include "VessaTweener.h"
#include "Visuals/VessaText.h"
#include "Visuals/VessaUIGeometry.h"

#include <cmath>

void UVessaMeshModifierTextAnimation_PropertyWithWave::OnModifierRegister()
{
	UVessaMeshModifierTextAnimation* Owner = GetOwnerModifier();
	if (IsValid(Owner))
	{
		Owner->RefreshTextObject();
		TextObject = Owner->GetTextObject();
	}
	else
	{
		TextObject = nullptr;
	}
	// A property listed twice is registered twice but unregistered through its one handle: the
	// tweener of an earlier registration would mark the text dirty every tick for good.
	UVessaTweenBPLibrary::KillIfIsTweening(this, UpdateTweener.Get(), false);
	UVessaTweenerUpdate* Tweener = UVessaTweenBPLibrary::CreateUpdateTweener(this);
	if (Tweener)
	{
		// The weak binding keeps the callback from running once this property is gone, even if the
		// tweener outlives it.
		Tweener->onUpdateDelegate.AddWeakLambda(this, [this](float) { OnWaveUpdate(); });
	}
	UpdateTweener = Tweener;
}

void UVessaMeshModifierTextAnimation_PropertyWithWave::OnModifierUnregister()
{
	UVessaTweenBPLibrary::KillIfIsTweening(this, UpdateTweener.Get(), false);
}

void UVessaMeshModifierTextAnimation_PropertyWithWave::OnWaveUpdate()
{
	// The text may be destroyed while the tweener still runs.
	if (IsValid(TextObject.Get()))
	{
		TextObject->MarkVertexPositionDirty();
	}
}

void UVessaMeshModifierTextAnimation_PropertyWithWave::ApplyToGeometry(
	const TArray<FVessaUITextCharProperty>& Chars, const FVessaTextAnimationSelection& Selection, FVessaUIGeometry& G)
{
	const UWorld* World = GetWorld();
	const double Time = World ? World->GetTimeSeconds() : 0.0;
	// Time is multiplied by pi, so a full cycle lasts 2 / Speed seconds: 2 seconds at Speed 1.
	// Without a world the time is 0 and the wave stands still.
	const float S = float(double(Speed) * Time * 3.1415927410125732);
	const float Phase = FlipDirection ? -S : S;
	const int32 Limit = G.LocalVertices.Num();
	for (int32 i = Selection.StartIndex; i < Selection.EndIndex; ++i)
	{
		const FVessaUITextCharProperty& C = Chars[i];
		if (!VessaTextAnimation::HasGeometry(C, Limit))
		{
			continue;
		}
		// The index counts from the start of the text, not of the selection, so separate
		// selections share one continuous wave.
		const float Wave = std::sin(float(i) * Frequency + Phase);
		const float W = FMath::Clamp(Selection.Weights[i - Selection.StartIndex], 0.0f, 1.0f);
		ApplyWave(G, C.StartVertIndex, C.VertCount, Wave, W);
	}
}

void UVessaMeshModifierTextAnimation_PositionWaveProperty::ApplyWave(FVessaUIGeometry& G, int32 First, int32 Count, float S, float W)
{
	const FVector3f V = FVector3f(float(Position.X), float(Position.Y), float(Position.Z)) * S;
	for (int32 i = First; i < First + Count; ++i)
	{
		G.LocalVertices[i].Position += V * W;
	}
}

void UVessaMeshModifierTextAnimation_RotationWaveProperty::ApplyWave(FVessaUIGeometry& G, int32 First, int32 Count, float S, float W)
{
	// Sine and weight scale the angles before the matrix is built: a pitch of 30 with S -0.5 and W
	// 1 turns by -15 degrees.
	const float K = S * W;
	VessaTextAnimation::RotateGlyph(G, First, Count, float(Rotator.Pitch) * K, float(Rotator.Yaw) * K, float(Rotator.Roll) * K);
}

void UVessaMeshModifierTextAnimation_ScaleWaveProperty::ApplyWave(FVessaUIGeometry& G, int32 First, int32 Count, float S, float W)
{
	// Every character of the run pulses fully, whatever its weight.
	(void)W;
	// S swings between -1 and 1, so a scale of 1.5 pulses between 0.5 and 1.5 around the normal
	// size.
	const FVector3f Factor(1.0f + (float(Scale.X) - 1.0f) * S, 1.0f + (float(Scale.Y) - 1.0f) * S, 1.0f + (float(Scale.Z) - 1.0f) * S);
	VessaTextAnimation::ScaleGlyph(G, First, Count, Factor);
}
