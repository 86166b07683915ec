/*
 * Connects a text modifier to two families of instanced helper objects, selectors and properties.
 * On regeneration, control enters at ModifyUIGeometry; the selector's Select fills a selection
 * record, and the properties receive that record together with the geometry they change. Helpers
 * find their modifier, and through it the text, by way of their outer object. Setters built on
 * SetAndMark store a value and then mark the owner's text dirty, which leads back to another
 * regeneration. The text must therefore be resolved through RefreshTextObject before there is
 * anything to animate.
 */
#pragma once
// Per-glyph text animation: a selector decides which laid-out characters of the widget's text
// take part and how strongly, and an ordered list of properties moves, turns, scales, fades or
// recolours their vertices in proportion. The modifier keeps no clock: it works whenever the
// text's mesh is regenerated, which its setters (and the wave properties) ask for.
#include "CoreMinimal.h"
#include "Core/VessaMeshModifierBase.h"
#include "UObject/WeakObjectPtr.h"
#include "Visuals/VessaUITextCharProperty.h"

// Declarations are enough here because these types appear just as pointers, references or template
// arguments; code that uses their members needs the full headers.
class UVessaText;
class UVessaMeshModifierTextAnimation;
struct FVessaUIGeometry;

// The characters one regeneration animates: [StartIndex, EndIndex) of the text's character
// array, with Weights[i - StartIndex] for character i (unbounded; properties clamp to 0..1).
struct FVessaTextAnimationSelection
{
	// Equal indices mean an empty selection, which is the default state. With StartIndex 4 and
	// EndIndex 7 there are three weights, and character 5 reads Weights[1]. Whoever changes the
	// indices must resize Weights to match, or the lookup runs out of bounds.
	int32 StartIndex = 0;
	int32 EndIndex = 0;
	TArray<float> Weights;
};

// Abstract, so a concrete subclass must supply Select. It is instanced inline, which gives the
// object a modifier as its outer; a selector created with some other outer has no owner text to
// mark.
class UVessaMeshModifierTextAnimation_Selector : public UObject
{
	UCLASS_BODY(UVessaMeshModifierTextAnimation_Selector, UObject, VessaGUIExtensions, CLASS_Abstract | CLASS_DefaultToInstanced | CLASS_EditInlineNew)

public:
	// True when the record now holds a selection.
	virtual bool Select(UVessaText* InText, FVessaTextAnimationSelection& OutSelection)
		PURE_VIRTUAL(UVessaMeshModifierTextAnimation_Selector::Select, (void)InText; (void)OutSelection; return false;);

	UFUNCTION(GetOffset, FUNC_BlueprintCallable)
	float GetOffset() const { return Offset; }
	UFUNCTION(SetOffset, FUNC_BlueprintCallable, "Value")
	void SetOffset(float Value) { SetAndMark(Offset, Value); }

	// The text of the modifier this selector belongs to (its outer), or none.
	UVessaText* GetOwnerText();

protected:
	// The test is exact equality, so on a fresh selector SetOffset(0.5) does nothing, while
	// SetOffset(0.6) stores and marks. The store comes before the mark so that a regeneration
	// reads the new value. T is deduced from both arguments, so field and value must have the same
	// type.
	template <typename T>
	void SetAndMark(T& Field, const T& Value)
	{
		if (!(Field == Value))
		{
			Field = Value;
			MarkOwnerTextDirty();
		}
	}
	void MarkOwnerTextDirty();
	// The weights of a ramp over Count characters whose front moves with Offset.
	void WriteRamp(FVessaTextAnimationSelection& OutSelection, int32 Count, float Range, float Step, bool bFlip) const;

	UPROPERTY(Offset, CPF_Edit)
	float Offset = 0.5f;
	// A weak reference, as the modifier already holds the selector: it does not keep the owner
	// alive and must be resolved again at each use.
	TWeakObjectPtr<UVessaMeshModifierTextAnimation> OwnerCache;
};

// A property can work at two levels: ApplyToText receives the text itself, while ApplyToGeometry
// receives the character records and vertices. Override the one that offers the data the effect
// needs.
class UVessaMeshModifierTextAnimation_Property : public UObject
{
	UCLASS_BODY(UVessaMeshModifierTextAnimation_Property, UObject, VessaGUIExtensions, CLASS_Abstract | CLASS_DefaultToInstanced | CLASS_EditInlineNew)

public:
	// Empty by default, so a property with nothing to bind needs no override. One that binds here
	// must undo it in OnModifierUnregister.
	virtual void OnModifierRegister() {}
	virtual void OnModifierUnregister() {}
	// The geometry comes by pointer here but by reference in ApplyToGeometry, so check it before
	// passing it on.
	virtual void ApplyToText(UVessaText* InText, const FVessaTextAnimationSelection& InSelection, FVessaUIGeometry* InGeometry);
	virtual void ApplyToGeometry(
		const TArray<FVessaUITextCharProperty>& InCharProperties, const FVessaTextAnimationSelection& InSelection, FVessaUIGeometry& InGeometry)
	{
		(void)InCharProperties;
		(void)InSelection;
		(void)InGeometry;
	}

	// The modifier this property belongs to (its outer), or none.
	UVessaMeshModifierTextAnimation* GetOwnerModifier() const;
	UVessaText* GetOwnerText() const;

protected:
	// Repeats the selector's compare, store and mark sequence, because the two classes have no
	// common base but UObject to share it through.
	template <typename T>
	void SetAndMark(T& Field, const T& Value)
	{
		if (!(Field == Value))
		{
			Field = Value;
			MarkOwnerTextDirty();
		}
	}
	void MarkOwnerTextDirty() const;
};

// It overrides neither the order group nor IsLateModifier, so the base class's place applies,
// ahead of text-on-path layout, the deformers and the outline or shadow copies.
class UVessaMeshModifierTextAnimation : public UVessaMeshModifierBase
{
	UCLASS_BODY(UVessaMeshModifierTextAnimation, UVessaMeshModifierBase, VessaGUIExtensions)

public:
	UVessaMeshModifierTextAnimation();

	UFUNCTION(GetSelector, FUNC_BlueprintCallable)
	UVessaMeshModifierTextAnimation_Selector* GetSelector() const { return Selector; }
	UFUNCTION(SetSelector, FUNC_BlueprintCallable, "Value")
	void SetSelector(UVessaMeshModifierTextAnimation_Selector* Value);
	// Returns a new array of plain pointers, so adding or removing entries in it leaves the
	// modifier unchanged; hand the edited array to SetProperties. The objects pointed to are the
	// live ones.
	UFUNCTION(GetProperties, FUNC_BlueprintCallable)
	TArray<UVessaMeshModifierTextAnimation_Property*> GetProperties() const;
	UFUNCTION(SetProperties, FUNC_BlueprintCallable, "Value")
	void SetProperties(const TArray<UVessaMeshModifierTextAnimation_Property*>& Value);
	UFUNCTION(GetProperty, FUNC_BlueprintCallable, "Index")
	UVessaMeshModifierTextAnimation_Property* GetProperty(int32 Index) const;
	UFUNCTION(SetProperty, FUNC_BlueprintCallable, "Index", "Value")
	void SetProperty(int32 Index, UVessaMeshModifierTextAnimation_Property* Value);
	UFUNCTION(GetSelectorOffset, FUNC_BlueprintCallable)
	float GetSelectorOffset();
	UFUNCTION(SetSelectorOffset, FUNC_BlueprintCallable, "Value")
	void SetSelectorOffset(float Value);

	// The owner's visual when it is a text; true when there is one.
	bool RefreshTextObject();
	UVessaText* GetTextObject() const { return TextObject; }
	UVessaText* GetRegisteredText() const { return RegisteredText.Get(); }
	const FVessaTextAnimationSelection& GetSelection() const { return Selection; }

	void OnRegister() override;
	void OnUnregister() override;
	void ModifyUIGeometry(FVessaUIGeometry& Geometry, bool bTrianglesChanged, bool bUVsChanged, bool bColorsChanged, bool bPositionsChanged) override;
	void GetModifiedChannels(bool& OutTriangles, bool& OutPositions, bool& OutUVs, bool& OutColors) const override;

protected:
	void RefreshTextRegistration();
	void MarkTextAllDirty();

	// Give each modifier its own selector object. A shared one still has a single outer, so its
	// setters would mark that modifier's text and not the other's.
	UPROPERTY(Selector, CPF_Edit | CPF_Instanced)
	TObjectPtr<UVessaMeshModifierTextAnimation_Selector> Selector;
	// Order matters: a later property works on vertices that earlier ones have already changed.
	UPROPERTY(Properties, CPF_Edit | CPF_Instanced)
	TArray<TObjectPtr<UVessaMeshModifierTextAnimation_Property>> Properties;
	// Stored apart from the selector's own Offset, with a different default: 0 here against 0.5
	// there.
	UPROPERTY(SelectorOffset, CPF_Edit)
	float SelectorOffset = 0.0f;
	// Transient, so it is not saved and has to be found again after loading.
	UPROPERTY(TextObject, CPF_Transient)
	TObjectPtr<UVessaText> TextObject;
	// Can differ from TextObject when the owner's visual changes, and being weak it yields null
	// once that text is destroyed.
	TWeakObjectPtr<UVessaText> RegisteredText;
	FVessaTextAnimationSelection Selection;
};

class UVessaMeshModifierTextAnimation_RangeSelector : public UVessaMeshModifierTextAnimation_Selector
{
	UCLASS_BODY(UVessaMeshModifierTextAnimation_RangeSelector, UVessaMeshModifierTextAnimation_Selector, VessaGUIExtensions)

public:
	bool Select(UVessaText* InText, FVessaTextAnimationSelection& OutSelection) override;

	UFUNCTION(GetRange, FUNC_BlueprintCallable)
	float GetRange() const { return Range; }
	UFUNCTION(SetRange, FUNC_BlueprintCallable, "Value")
	void SetRange(float Value) { SetAndMark(Range, Value); }
	UFUNCTION(GetFlipDirection, FUNC_BlueprintCallable)
	bool GetFlipDirection() const { return bFlipDirection; }
	UFUNCTION(SetFlipDirection, FUNC_BlueprintCallable, "Value")
	void SetFlipDirection(bool Value) { SetAndMark(bFlipDirection, Value); }
	UFUNCTION(GetStart, FUNC_BlueprintCallable)
	float GetStart() const { return Start; }
	UFUNCTION(SetStart, FUNC_BlueprintCallable, "Value")
	void SetStart(float Value) { SetAndMark(Start, Value); }
	UFUNCTION(GetEnd, FUNC_BlueprintCallable)
	float GetEnd() const { return End; }
	UFUNCTION(SetEnd, FUNC_BlueprintCallable, "Value")
	void SetEnd(float Value) { SetAndMark(End, Value); }

protected:
	UPROPERTY(Range, CPF_Edit)
	float Range = 0.1f;
	UPROPERTY(bFlipDirection, CPF_Edit)
	bool bFlipDirection = false;
	UPROPERTY(Start, CPF_Edit)
	float Start = 0.0f;
	UPROPERTY(End, CPF_Edit)
	float End = 1.0f;
};

class UVessaMeshModifierTextAnimation_RandomSelector : public UVessaMeshModifierTextAnimation_Selector
{
	UCLASS_BODY(UVessaMeshModifierTextAnimation_RandomSelector, UVessaMeshModifierTextAnimation_Selector, VessaGUIExtensions)

public:
	bool Select(UVessaText* InText, FVessaTextAnimationSelection& OutSelection) override;

	UFUNCTION(GetSeed, FUNC_BlueprintCallable)
	int32 GetSeed() const { return Seed; }
	// Setting the current seed again is not a change, so it does not trigger a regeneration.
	UFUNCTION(SetSeed, FUNC_BlueprintCallable, "Value")
	void SetSeed(int32 Value) { SetAndMark(Seed, Value); }
	UFUNCTION(GetStart, FUNC_BlueprintCallable)
	float GetStart() const { return Start; }
	UFUNCTION(SetStart, FUNC_BlueprintCallable, "Value")
	void SetStart(float Value) { SetAndMark(Start, Value); }
	UFUNCTION(GetEnd, FUNC_BlueprintCallable)
	float GetEnd() const { return End; }
	UFUNCTION(SetEnd, FUNC_BlueprintCallable, "Value")
	void SetEnd(float Value) { SetAndMark(End, Value); }

protected:
	UPROPERTY(Seed, CPF_Edit)
	int32 Seed = 0;
	UPROPERTY(Start, CPF_Edit)
	float Start = 0.0f;
	UPROPERTY(End, CPF_Edit)
	float End = 1.0f;
};

class UVessaMeshModifierTextAnimation_RichTextTagSelector : public UVessaMeshModifierTextAnimation_Selector
{
	UCLASS_BODY(UVessaMeshModifierTextAnimation_RichTextTagSelector, UVessaMeshModifierTextAnimation_Selector, VessaGUIExtensions)

public:
	bool Select(UVessaText* InText, FVessaTextAnimationSelection& OutSelection) override;

	UFUNCTION(GetRange, FUNC_BlueprintCallable)
	float GetRange() const { return Range; }
	UFUNCTION(SetRange, FUNC_BlueprintCallable, "Value")
	void SetRange(float Value) { SetAndMark(Range, Value); }
	UFUNCTION(GetTagName, FUNC_BlueprintCallable)
	FName GetTagName() const { return TagName; }
	// FName equality ignores case, so a name that differs just in case counts as unchanged and the
	// old spelling stays.
	UFUNCTION(SetTagName, FUNC_BlueprintCallable, "Value")
	void SetTagName(FName Value) { SetAndMark(TagName, Value); }
	UFUNCTION(GetFlipDirection, FUNC_BlueprintCallable)
	bool GetFlipDirection() const { return bFlipDirection; }
	UFUNCTION(SetFlipDirection, FUNC_BlueprintCallable, "Value")
	void SetFlipDirection(bool Value) { SetAndMark(bFlipDirection, Value); }

protected:
	// Starts at 1, ten times the range selector's default of 0.1, so the two do not behave alike
	// when swapped with default settings.
	UPROPERTY(Range, CPF_Edit)
	float Range = 1.0f;
	UPROPERTY(TagName, CPF_Edit)
	FName TagName;
	UPROPERTY(bFlipDirection, CPF_Edit)
	bool bFlipDirection = false;
};
