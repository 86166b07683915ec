/*
 * Animates text per character: a selector gives a range of characters a weight each, and the
 * listed properties then change the geometry of that range by those weights. The modifier drives
 * this in ModifyUIGeometry, running the selector first and the properties in list order on the
 * same geometry. Selectors and properties find their modifier through their outer object and use
 * it to mark the text dirty. The modifier also registers itself with the text visual and moves
 * that registration when the visual is replaced; without it no geometry is changed.
 */
#include "TextAnimation/VessaMeshModifierTextAnimation.h"

#include "Core/VessaWidget.h"
#include "Math/RandomStream.h"
#include "TextAnimation/VessaTextAnimationEasedProperties.h"
#include "Visuals/VessaText.h"
#include "Visuals/VessaUIGeometry.h"

// Selector ------------------------------------------------------------------------------------

UVessaText* UVessaMeshModifierTextAnimation_Selector::GetOwnerText()
{
	// The owner is the outer object, looked up once and cached. The text is asked for afresh on
	// each call, since the widget's visual may have been replaced.
	UVessaMeshModifierTextAnimation* Owner = OwnerCache.Get();
	if (!IsValid(Owner))
	{
		Owner = Cast<UVessaMeshModifierTextAnimation>(GetOuter());
		OwnerCache = Owner;
	}
	return IsValid(Owner) && Owner->RefreshTextObject() ? Owner->GetTextObject() : nullptr;
}

void UVessaMeshModifierTextAnimation_Selector::MarkOwnerTextDirty()
{
	if (UVessaText* Text = GetOwnerText())
	{
		Text->MarkVertexPositionDirty();
	}
}

// Writes a falling line of weights that Offset slides along the characters. Range sets the
// steepness and must not be zero, which both callers check. Nothing is clamped here, so weights
// can leave 0..1.
void UVessaMeshModifierTextAnimation_Selector::WriteRamp(
	FVessaTextAnimationSelection& OutSelection, int32 Count, float Range, float Step, bool bFlip) const
{
	OutSelection.Weights.SetNum(FMath::Max(Count, 0));
	// With Range 1, Offset 0.5 and Step 0.25 this starts at 0, and the weights are 1, 0.75, 0.5,
	// 0.25. At Offset 0 the first weight is 0 and the rest lie below it for a positive Range; at
	// Offset 1 the line has moved up by 1 + 1/Range.
	float B = Range - (Range + 1.0f) * Offset;
	const float Inverse = 1.0f / Range;
	for (int32 k = 0; k < Count; ++k)
	{
		// Flipping mirrors where the weights go, not the weights themselves, so the ramp then
		// starts from the last character.
		OutSelection.Weights[bFlip ? Count - 1 - k : k] = 1.0f - Inverse * B;
		B += Step;
	}
}

bool UVessaMeshModifierTextAnimation_RangeSelector::Select(UVessaText* InText, FVessaTextAnimationSelection& OutSelection)
{
	if (FMath::Abs(Range) < 0.0001f || !(Start < End) || !InText)
	{
		return false;
	}
	const int32 N = InText->GetCharPropertyArray().Num();
	// Both ends are cut to whole characters: with ten characters, 0.25 to 0.75 selects indices 2
	// to 6, five in total. EndIndex is one past the last.
	OutSelection.StartIndex = int32(Start * float(N));
	OutSelection.EndIndex = int32(float(N) * End);
	// Uses the uncut span, here 5.0, so the slope changes smoothly while Start or End is animated.
	const float Step = 1.0f / ((End - Start) * float(N));
	WriteRamp(OutSelection, OutSelection.EndIndex - OutSelection.StartIndex, Range, Step, bFlipDirection);
	return true;
}

bool UVessaMeshModifierTextAnimation_RandomSelector::Select(UVessaText* InText, FVessaTextAnimationSelection& OutSelection)
{
	if (!(Start < End) || !InText)
	{
		return false;
	}
	const int32 N = InText->GetCharPropertyArray().Num();
	OutSelection.StartIndex = int32(Start * float(N));
	OutSelection.EndIndex = int32(float(N) * End);
	const int32 Count = FMath::Max(OutSelection.EndIndex - OutSelection.StartIndex, 0);
	OutSelection.Weights.SetNum(Count);
	// Moves the random fractions from below zero to above one: Offset 0 gives weights from -1 to
	// 0, 0.5 gives 0 to 1, and 1 gives 1 to 2.
	const float Shift = 2.0f * Offset - 1.0f;
	// Starting again from the same seed gives each position the same number on each regeneration;
	// otherwise the text would flicker.
	const FRandomStream Stream(Seed);
	for (int32 k = 0; k < Count; ++k)
	{
		OutSelection.Weights[k] = Stream.GetFraction() + Shift;
	}
	return true;
}

bool UVessaMeshModifierTextAnimation_RichTextTagSelector::Select(UVessaText* InText, FVessaTextAnimationSelection& OutSelection)
{
	if (FMath::Abs(Range) < 0.0001f || !InText)
	{
		return false;
	}
	InText->GetCharPropertyArray();
	for (const FVessaUIText_RichTextCustomTag& Tag : InText->GetRichTextCustomTagArray())
	{
		// The first tag with the name decides; later ones with the same name are not looked at.
		if (Tag.TagName != TagName)
		{
			continue;
		}
		// CharIndexEnd is inclusive, unlike EndIndex in the selection: a tag from 3 to 6 has four
		// characters and an EndIndex of 7.
		const int32 Count = Tag.CharIndexEnd + 1 - Tag.CharIndexStart;
		// A tag that ends before it starts selects nothing.
		if (Count < 0)
		{
			return false;
		}
		OutSelection.StartIndex = Tag.CharIndexStart;
		OutSelection.EndIndex = Tag.CharIndexEnd + 1;
		WriteRamp(OutSelection, Count, Range, 1.0f / float(Count - 1), bFlipDirection);
		return true;
	}
	return false;
}

// Property base -------------------------------------------------------------------------------

void UVessaMeshModifierTextAnimation_Property::ApplyToText(UVessaText* InText, const FVessaTextAnimationSelection& InSelection, FVessaUIGeometry* InGeometry)
{
	if (InText && InGeometry)
	{
		ApplyToGeometry(InText->GetCharPropertyArray(), InSelection, *InGeometry);
	}
}

UVessaMeshModifierTextAnimation* UVessaMeshModifierTextAnimation_Property::GetOwnerModifier() const
{
	return Cast<UVessaMeshModifierTextAnimation>(GetOuter());
}

UVessaText* UVessaMeshModifierTextAnimation_Property::GetOwnerText() const
{
	UVessaMeshModifierTextAnimation* Owner = GetOwnerModifier();
	return IsValid(Owner) && Owner->RefreshTextObject() ? Owner->GetTextObject() : nullptr;
}

void UVessaMeshModifierTextAnimation_Property::MarkOwnerTextDirty() const
{
	if (UVessaText* Text = GetOwnerText())
	{
		Text->MarkVertexPositionDirty();
	}
}

// Modifier ------------------------------------------------------------------------------------

UVessaMeshModifierTextAnimation::UVessaMeshModifierTextAnimation()
{
	SkipNativeTick(StaticClass());
	SkipNativeTransformNotify(StaticClass());
}

bool UVessaMeshModifierTextAnimation::RefreshTextObject()
{
	// Through the base, which also moves the modifier onto a visual that replaced the old one.
	TextObject = Cast<UVessaText>(GetVisualBatchMesh());
	return IsValid(TextObject.Get());
}

void UVessaMeshModifierTextAnimation::MarkTextAllDirty()
{
	if (RefreshTextObject())
	{
		// A new selector or property list can change which channels GetModifiedChannels reports,
		// so a position update alone would not do.
		TextObject->MarkVerticesDirty(true, true, true, true);
	}
}

void UVessaMeshModifierTextAnimation::SetSelector(UVessaMeshModifierTextAnimation_Selector* Value)
{
	if (Selector == Value)
	{
		return;
	}
	Selector = Value;
	MarkTextAllDirty();
}

TArray<UVessaMeshModifierTextAnimation_Property*> UVessaMeshModifierTextAnimation::GetProperties() const
{
	TArray<UVessaMeshModifierTextAnimation_Property*> Out;
	for (const TObjectPtr<UVessaMeshModifierTextAnimation_Property>& P : Properties)
	{
		// Null entries are kept so that the indices match those of GetProperty and SetProperty.
		Out.Add(P.Get());
	}
	return Out;
}

namespace
{
// A template because it searches both arrays of raw pointers and arrays of TObjectPtr.
template <typename ListA, typename Object>
bool ListContains(const ListA& List, const Object* Item)
{
	for (const auto& Entry : List)
	{
		if (Entry == Item) return true;
	}
	return false;
}
}

void UVessaMeshModifierTextAnimation::SetProperties(const TArray<UVessaMeshModifierTextAnimation_Property*>& Value)
{
	// While unregistered only the list is replaced; OnRegister notifies the properties later.
	if (IsRegistered())
	{
		// Seen gives an object listed twice a single call. Going from [A, B] to [B, C, C], A is
		// unregistered, B is left alone and C is registered once. Both loops need the old list, so
		// Properties is replaced after them.
		TArray<UVessaMeshModifierTextAnimation_Property*> Seen;
		for (const TObjectPtr<UVessaMeshModifierTextAnimation_Property>& Old : Properties)
		{
			UVessaMeshModifierTextAnimation_Property* P = Old.Get();
			if (IsValid(P) && !Seen.Contains(P) && !ListContains(Value, P))
			{
				Seen.Add(P);
				P->OnModifierUnregister();
			}
		}
		Seen.Reset();
		for (UVessaMeshModifierTextAnimation_Property* P : Value)
		{
			if (IsValid(P) && !Seen.Contains(P) && !ListContains(Properties, P))
			{
				Seen.Add(P);
				P->OnModifierRegister();
			}
		}
	}
	Properties.Reset();
	for (UVessaMeshModifierTextAnimation_Property* P : Value)
	{
		Properties.Add(P);
	}
	MarkTextAllDirty();
}

UVessaMeshModifierTextAnimation_Property* UVessaMeshModifierTextAnimation::GetProperty(int32 Index) const
{
	return Properties.IsValidIndex(Index) ? Properties[Index].Get() : nullptr;
}

void UVessaMeshModifierTextAnimation::SetProperty(int32 Index, UVessaMeshModifierTextAnimation_Property* Value)
{
	if (!Properties.IsValidIndex(Index) || Properties[Index] == Value)
	{
		return;
	}
	// Has to be read before the slot is overwritten, or the new value would always be found. The
	// check on Old comes after, so that a property still held in another slot stays registered.
	const bool bValueWasListed = ListContains(Properties, Value);
	UVessaMeshModifierTextAnimation_Property* Old = Properties[Index].Get();
	Properties[Index] = Value;
	if (IsRegistered())
	{
		if (IsValid(Old) && !ListContains(Properties, Old))
		{
			Old->OnModifierUnregister();
		}
		if (IsValid(Value) && !bValueWasListed)
		{
			Value->OnModifierRegister();
		}
	}
	MarkTextAllDirty();
}

float UVessaMeshModifierTextAnimation::GetSelectorOffset()
{
	if (IsValid(Selector.Get()))
	{
		// Remembers the last value, which is what callers get once the selector is gone.
		SelectorOffset = Selector->GetOffset();
	}
	return SelectorOffset;
}

void UVessaMeshModifierTextAnimation::SetSelectorOffset(float Value)
{
	if (!IsValid(Selector.Get()))
	{
		return;
	}
	Selector->SetOffset(Value);
	SelectorOffset = Value;
}

void UVessaMeshModifierTextAnimation::RefreshTextRegistration()
{
	UVessaText* Target = RefreshTextObject() ? TextObject.Get() : nullptr;
	// Nothing happens while the text is the same, so this can be called before each regeneration.
	// A visual that isn't text counts as null and only ends the old registration.
	if (Target == RegisteredText.Get())
	{
		return;
	}
	if (UVessaText* Old = RegisteredText.Get(); IsValid(Old))
	{
		Old->UnregisterPerCharacterAnimation(this);
	}
	RegisteredText = Target;
	if (Target)
	{
		Target->RegisterPerCharacterAnimation(this);
	}
}

void UVessaMeshModifierTextAnimation::OnRegister()
{
	Super::OnRegister();
	for (const TObjectPtr<UVessaMeshModifierTextAnimation_Property>& P : Properties)
	{
		if (IsValid(P.Get()))
		{
			P->OnModifierRegister();
		}
	}
	RefreshTextRegistration();
}

void UVessaMeshModifierTextAnimation::OnUnregister()
{
	if (UVessaText* Old = RegisteredText.Get(); IsValid(Old))
	{
		Old->UnregisterPerCharacterAnimation(this);
	}
	// With this cleared, ModifyUIGeometry returns early, as it needs RegisteredText to match the
	// current text.
	RegisteredText = nullptr;
	Super::OnUnregister();
	for (const TObjectPtr<UVessaMeshModifierTextAnimation_Property>& P : Properties)
	{
		if (IsValid(P.Get()))
		{
			P->OnModifierUnregister();
		}
	}
}

void UVessaMeshModifierTextAnimation::GetModifiedChannels(bool& OutTriangles, bool& OutPositions, bool& OutUVs, bool& OutColors) const
{
	OutTriangles = OutPositions = OutUVs = OutColors = true;
	bool bMovesVertices = false;
	for (const TObjectPtr<UVessaMeshModifierTextAnimation_Property>& P : Properties)
	{
		const UVessaMeshModifierTextAnimation_Property* Property = P.Get();
		if (!IsValid(Property))
		{
			continue;
		}
		// Only these exact classes leave the positions alone; a subclass may move them.
		const UClass* Class = Property->GetClass();
		// Compares exact classes rather than using IsA, which would accept subclasses too. One
		// other property in the list is enough to claim positions and UVs.
		if (Class != UVessaMeshModifierTextAnimation_AlphaProperty::StaticClass() &&
			Class != UVessaMeshModifierTextAnimation_ColorProperty::StaticClass() &&
			Class != UVessaMeshModifierTextAnimation_ColorRandomProperty::StaticClass())
		{
			bMovesVertices = true;
			break;
		}
	}
	OutPositions = OutUVs = bMovesVertices;
	// The registration follows a visual that was replaced; the batched mesh asks this before
	// every regeneration, which is the one hook a logically const query may use for it.
	const_cast<UVessaMeshModifierTextAnimation*>(this)->RefreshTextRegistration();
}

void UVessaMeshModifierTextAnimation::ModifyUIGeometry(
	FVessaUIGeometry& Geometry, bool bTrianglesChanged, bool bUVsChanged, bool bColorsChanged, bool bPositionsChanged)
{
	// Refreshing first matters: right after a visual is swapped the two pointers differ, and the
	// new text is left alone until it has been registered.
	if (!RefreshTextObject() || RegisteredText.Get() != TextObject.Get() || Geometry.LocalVertices.Num() == 0)
	{
		return;
	}
	if (!(bTrianglesChanged || bUVsChanged || bColorsChanged || bPositionsChanged) || !IsValid(Selector.Get()))
	{
		return;
	}
	// Selection is a member that is filled again on each run, so its contents are only meaningful
	// after a successful Select.
	if (!Selector->Select(TextObject, Selection))
	{
		return;
	}
	const int32 CharCount = TextObject->GetCharPropertyArray().Num();
	// Properties may index characters and weights up to EndIndex, so it is cut to both. A
	// selection from 2 to 7 with five weights, on a text of six characters, ends at 6.
	Selection.EndIndex = FMath::Min3(Selection.EndIndex, CharCount, Selection.StartIndex + Selection.Weights.Num());
	if (Selection.StartIndex < 0 || Selection.StartIndex >= Selection.EndIndex)
	{
		return;
	}
	for (const TObjectPtr<UVessaMeshModifierTextAnimation_Property>& P : Properties)
	{
		if (IsValid(P.Get()))
		{
			// Each property sees what the ones before it did to the geometry, so their order in
			// the list can change the result.
			P->ApplyToText(TextObject, Selection, &Geometry);
		}
	}
}
