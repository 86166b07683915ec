#pragma once
// The declaration form, by example. Every reflected member is declared once, on the line
// above the member itself.
#include "UObject/Object.h"
#include "UObject/ObjectDuplication.h"

// A reflected enumeration: each entry written once.
UENUM(EExampleShape, uint8, CoreUObjectTests, Circle, Square = 4, Triangle UMETA(DisplayName = "Three Sides"))

// A reflected struct: fields in declaration order.
struct FExampleRecord
{
	USTRUCT_BODY(FExampleRecord, CoreUObjectTests)

	UPROPERTY(Count)
	int32 Count = 0;

	UPROPERTY(Label)
	FString Label;

	UPROPERTY(Shape)
	EExampleShape Shape = EExampleShape::Circle;

	// A strong reference inside a struct: the collector follows it.
	UPROPERTY(Target)
	TObjectPtr<UObject> Target;
};

// A struct built on another: the parent's fields come first.
struct FExampleRecordEx : public FExampleRecord
{
	USTRUCT_BODY(FExampleRecordEx, CoreUObjectTests, FExampleRecord)

	UPROPERTY(Caption)
	FText Caption;

	UPROPERTY(ByteShape)
	TEnumAsByte<EExampleShape> ByteShape = EExampleShape::Circle;
};

// A reflected class with plain, accessor, transient and instanced properties, a function
// callable by name and an event a script class may override.
class UExampleWidget : public UObject
{
	UCLASS_BODY(UExampleWidget, UObject, CoreUObjectTests)

public:
	UPROPERTY(Title)
	FString Title;

	// Read and written through the accessors by reflection (text import, config, animation).
	UPROPERTY(Width, CPF_Edit, &ThisClass::GetWidth, &ThisClass::SetWidth)
	float Width = 0.f;

	UPROPERTY(CachedArea, CPF_Transient)
	float CachedArea = 0.f;

	UPROPERTY(Records)
	TArray<FExampleRecord> Records;

	UPROPERTY(Children, CPF_Instanced)
	TArray<TObjectPtr<UExampleWidget>> Children;

	UPROPERTY(Named)
	TMap<FName, TObjectPtr<UObject>> Named;

	UPROPERTY(Parent, CPF_Transient | CPF_DuplicateTransient)
	TWeakObjectPtr<UExampleWidget> Parent;

	float GetWidth() const { return Width; }
	void SetWidth(float InWidth)
	{
		Width = InWidth;
		++SetWidthCalls;
	}

	UFUNCTION(Scale, FUNC_BlueprintCallable, "Factor", "Label")
	float Scale(float Factor, const FString& Label)
	{
		LastLabel = Label;
		return Width * Factor;
	}

	UFUNCTION(Describe, FUNC_BlueprintCallable, "OutText")
	void Describe(FString& OutText) const { OutText = Title + TEXT("!"); }

	// Calls the script class's override when there is one, else the body below.
	UEVENT(ReceiveClicked, "Times")
	virtual int32 ReceiveClicked_Implementation(int32 Times) { return Times; }

	// An event with neither parameters nor result; the native body may be empty.
	UEVENT(ReceiveReset)
	virtual void ReceiveReset_Implementation() { ++Resets; }
	int32 Resets = 0;

	int32 SetWidthCalls = 0;
	FString LastLabel;
};

// An interface: the UInterface class names it to reflection, the I-class carries its events.
class UExampleClickable : public UInterface
{
	UINTERFACE_BODY(UExampleClickable, CoreUObjectTests)
};

class IExampleClickable
{
	IINTERFACE_BODY(IExampleClickable, UExampleClickable)
public:
	// Callers use IExampleClickable::Execute_OnClick(Object, Count).
	UINTERFACE_EVENT(OnClick, "Count")
	virtual FString OnClick_Implementation(int32 Count) { return FString::Printf(TEXT("native %d"), Count); }

	// An event without a result, with an out parameter.
	UINTERFACE_EVENT(OnHover, "Depth")
	virtual void OnHover_Implementation(int32& Depth) { ++Depth; }
};

// A native class implementing the interface.
class UExampleButton : public UExampleWidget, public IExampleClickable
{
	UCLASS_BODY(UExampleButton, UExampleWidget, CoreUObjectTests)
	IMPLEMENTS_INTERFACE(IExampleClickable)

public:
	// A sub-object made by the constructor (for the default object too); copies made from a
	// template get their own.
	UExampleButton() { Label = CreateDefaultSubobject<UExampleWidget>(TEXT("Label")); }

	UPROPERTY(Label, CPF_Instanced)
	TObjectPtr<UExampleWidget> Label;

	FString OnClick_Implementation(int32 Count) override { return FString::Printf(TEXT("button %d"), Count); }
};

#include "UObject/FieldNotification.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnExampleChanged, int32, NewValue, const FString&, Why);

// A class whose fields announce their changes.
class UExampleViewModel : public UObject, public INotifyFieldValueChanged
{
	UCLASS_BODY(UExampleViewModel, UObject, CoreUObjectTests)
	IMPLEMENTS_INTERFACE(INotifyFieldValueChanged)

public:
	UPROPERTY(Health, CPF_FieldNotify)
	int32 Health = 100;

	UPROPERTY(Name, CPF_FieldNotify)
	FString Name;

	UPROPERTY(OnChanged)
	FOnExampleChanged OnChanged;

	UPROPERTY(Watchers)
	TSet<TObjectPtr<UObject>> Watchers;

	// A getter that refreshes its cache (so is not const); there is no setter.
	UPROPERTY(Doubled, CPF_Transient, &ThisClass::GetDoubled)
	int32 Doubled = 0;
	int32 GetDoubled() noexcept { return Doubled = Health * 2; }

	void SetHealth(int32 Value)
	{
		Health = Value;
		BroadcastFieldValueChanged(UE::FieldNotification::FReflectedClassDescriptor::Get().GetField(GetClass(), TEXT("Health")));
	}

	UFUNCTION(HandleChanged, FUNC_None, "NewValue", "Why")
	void HandleChanged(int32 NewValue, const FString& Why)
	{
		LastValue = NewValue;
		LastWhy = Why;
	}

	FDelegateHandle AddFieldValueChangedDelegate(UE::FieldNotification::FFieldId InFieldId, FFieldValueChangedDelegate InNewDelegate) override
	{
		return Delegates.Add(this, InFieldId, std::move(InNewDelegate));
	}
	bool RemoveFieldValueChangedDelegate(UE::FieldNotification::FFieldId InFieldId, FDelegateHandle InHandle) override
	{
		return Delegates.Remove(InFieldId, InHandle);
	}
	int32 RemoveAllFieldValueChangedDelegates(UE::FieldNotification::FFieldId InFieldId, const void* InUserObject) override
	{
		return Delegates.RemoveAll(InFieldId, InUserObject);
	}
	int32 RemoveAllFieldValueChangedDelegates(const void* InUserObject) override { return Delegates.RemoveAll(InUserObject); }
	const UE::FieldNotification::IClassDescriptor& GetFieldNotificationDescriptor() const override
	{
		return UE::FieldNotification::FReflectedClassDescriptor::Get();
	}
	void BroadcastFieldValueChanged(UE::FieldNotification::FFieldId InFieldId) override { Delegates.Broadcast(this, InFieldId); }

	int32 LastValue = 0;
	FString LastWhy;

private:
	UE::FieldNotification::FFieldMulticastDelegate Delegates;
};

// A soft class reference to a class the header may only declare ahead (as a header must when
// that class's own header includes it): the member is described in the one source file that
// sees the class complete (ReflectionTests.cpp).
class UExamplePreviewWidget;

class UExampleStoryboard : public UObject
{
	UCLASS_BODY(UExampleStoryboard, UObject, CoreUObjectTests)

public:
	UPROPERTY(Title)
	FString Title;

	UPROPERTY_OUT_OF_LINE(PreviewClass)
	TSoftClassPtr<UExamplePreviewWidget> PreviewClass;

	UPROPERTY(Frames)
	int32 Frames = 0;
};
