/*
 * Walks the widgets of a tree, constructs new ones, and reads the records that generated widget
 * classes carry. ForEachWidget is the one traversal; counting, listing and lookup by name run on
 * top of it. The VessaUI functions climb a class's superclass chain, either stopping at the
 * nearest widget tree or gathering records from the base class down. Further helpers pick the
 * object a binding target stands for, copy or convert a value between two properties, and turn
 * display names into variable names.
 */
#include "UserWidget/VessaWidgetTree.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaWidget.h"
#include "UObject/UnrealType.h"
#include "UserWidget/VessaUserWidget.h"
#include "UserWidget/VessaWidgetGeneratedClass.h"
#include "Core/VessaVisual.h"
#include <cmath>
#include <limits>

// Depth first, parent before children, on an explicit stack instead of recursion. The callback
// runs before the widget's slots and children are read, so changes it makes to them are seen by
// the walk.
void UVessaWidgetTree::ForEachWidget(const std::function<void(UVessaWidget*)>& Callback) const
{
	if (!IsValid(RootWidget))
	{
		return;
	}
	TArray<UVessaWidget*> Stack;
	// A widget reachable both as slot content and as a child still gets one callback, and a cycle
	// cannot keep the loop running.
	TSet<const UVessaWidget*> Visited;
	Stack.Add(RootWidget);
	while (Stack.Num() > 0)
	{
		UVessaWidget* Widget = Stack.Pop();
		if (!IsValid(Widget) || Visited.Contains(Widget))
		{
			continue;
		}
		Visited.Add(Widget);
		Callback(Widget);
		// Slot content goes on the stack before the children and so comes off after them. Content
		// whose nearest enclosing tree is a different one is left out.
		if (const UVessaUserWidget* UserWidget = Cast<UVessaUserWidget>(Widget))
		{
			for (const TPair<FName, TObjectPtr<UVessaWidget>>& Entry : UserWidget->GetNamedSlotContent())
			{
				if (IsValid(Entry.Value) && VessaUI::FindEnclosingWidgetTree(Entry.Value) == this)
				{
					Stack.Add(Entry.Value);
				}
			}
		}
		Widget->EnsureChildrenSorted();
		// The stack returns the latest entry first, so children 0, 1, 2 are pushed as 2, 1, 0 and
		// visited in sorted order.
		for (int32 Index = Widget->GetChildrenCount() - 1; Index >= 0; --Index)
		{
			Stack.Add(Widget->GetChildByIndex(Index));
		}
	}
}

int32 UVessaWidgetTree::CountWidgets() const
{
	int32 Count = 0;
	ForEachWidget([&Count](UVessaWidget*) { ++Count; });
	return Count;
}

UVessaWidget* UVessaWidgetTree::FindWidgetByVariableName(FName InVariableName) const
{
	UVessaWidget* Found = nullptr;
	// The walk has no early exit; the test on Found makes the first match win when several widgets
	// yield the same name. A widget displayed as "Play Button" is found as Play_Button.
	ForEachWidget([&](UVessaWidget* Widget) {
		if (!Found && VessaUI::MakeWidgetVariableName(Widget) == InVariableName)
		{
			Found = Widget;
		}
	});
	return Found;
}

TArray<UVessaWidget*> UVessaWidgetTree::GetAllWidgets() const
{
	TArray<UVessaWidget*> Widgets;
	ForEachWidget([&Widgets](UVessaWidget* Widget) { Widgets.Add(Widget); });
	return Widgets;
}

void UVessaWidgetTree::PostLoad()
{
	Super::PostLoad();
	if (IsValid(RootWidget))
	{
		RootWidget->RelinkChildrenRecursive();
	}
}

// Returns null for a missing class or one that is not a UVessaWidget. An all-zero guid counts as
// not given and is replaced by a new one; any other is kept.
UVessaWidget* UVessaWidgetTree::ConstructWidget(UObject* Outer, UClass* WidgetClass, FName Name, const FGuid& Guid)
{
	if (!WidgetClass || !WidgetClass->IsChildOf(UVessaWidget::StaticClass()) || !IsValid(WidgetClass))
	{
		return nullptr;
	}
	UVessaWidget* Widget = NewObject<UVessaWidget>(Outer, WidgetClass, Name, RF_Transactional);
	if (IsValid(Widget))
	{
		const bool bAllZero = Guid.A == 0 && Guid.B == 0 && Guid.C == 0 && Guid.D == 0;
		Widget->SetWidgetGuid(bAllZero ? FGuid::NewGuid() : Guid);
	}
	return Widget;
}

void UVessaWidgetGeneratedClass::PurgeClass(bool bRecompilingOnLoad)
{
	Super::PurgeClass(bRecompilingOnLoad);
	UObject* Defaults = GetDefaultObject(false);
	if (!Defaults)
	{
		return;
	}
	// Default objects are rooted for the class's lifetime, and a rooted object cannot be marked.
	Defaults->RemoveFromRoot();
	Defaults->MarkAsGarbage();
	// This engine's rename never dirties a package, leaves a redirector or records a transaction.
	// A default object of a purged namesake may hold the name in the transient package already.
	UPackage* Transient = GetTransientPackage();
	if (!Defaults->Rename(nullptr, Transient))
	{
		Defaults->Rename(*MakeUniqueObjectName(Transient, Defaults->GetClass(), Defaults->GetFName()).ToString(), Transient);
	}
	ForgetDefaultObject();
}

namespace VessaUI
{
namespace
{
// The generated classes of the chain, the most basic first.
TArray<const UVessaWidgetGeneratedClass*> GeneratedClassChain(const UClass* Class)
{
	TArray<const UVessaWidgetGeneratedClass*> Chain;
	for (const UClass* It = Class; It; It = It->GetSuperClass())
	{
		if (const UVessaWidgetGeneratedClass* Generated = Cast<UVessaWidgetGeneratedClass>(It))
		{
			// The climb runs from derived to base, so inserting at the front reverses it. Classes
			// that are not generated ones are passed over.
			Chain.Insert(Generated, 0);
		}
	}
	return Chain;
}

// Member selects which record array is read. Records of derived classes follow those of their
// bases, and duplicates are kept.
template <typename RecordType>
void CollectRecords(const UClass* Class, TArray<RecordType>& Out, TArray<RecordType> UVessaWidgetGeneratedClass::*Member)
{
	Out.Reset();
	for (const UVessaWidgetGeneratedClass* Generated : GeneratedClassChain(Class))
	{
		Out.Append(Generated->*Member);
	}
}

// Byte properties backed by an enum are refused, so an enum value is never converted as if it were
// a number.
const FNumericProperty* AsPlainNumber(const FProperty* Property)
{
	const FNumericProperty* Numeric = CastField<FNumericProperty>(Property);
	return Numeric && !Numeric->GetIntPropertyEnum() ? Numeric : nullptr;
}

// A double outside the int64 range, infinite or NaN has no integer value in C++: NaN becomes
// 0 and the rest is clamped.
int64 TruncateToInt64(double Value)
{
	if (std::isnan(Value))
	{
		return 0;
	}
	// The largest int64, 2^63 - 1, has no exact double, so the upper test is >= 2^63. -2^63 is
	// exact and a valid int64, hence the strict < below.
	constexpr double Limit = 9223372036854775808.0; // 2^63
	if (Value >= Limit)
	{
		return std::numeric_limits<int64>::max();
	}
	if (Value < -Limit)
	{
		return std::numeric_limits<int64>::min();
	}
	return static_cast<int64>(Value);
}
}

// The ID alone is the same for all struct properties; the C++ type name tells an FVector from an
// FLinearColor. Two nulls do not count as the same type.
bool IsSamePropertyType(const FProperty* A, const FProperty* B)
{
	return A && B && A->GetID() == B->GetID() && A->GetCPPType() == B->GetCPPType();
}

// The most derived class with a tree wins, so a subclass without one uses its parent's.
UVessaWidgetTree* FindWidgetTreeInClassHierarchy(const UClass* Class)
{
	for (const UClass* It = Class; It; It = It->GetSuperClass())
	{
		if (const UVessaWidgetGeneratedClass* Generated = Cast<UVessaWidgetGeneratedClass>(It))
		{
			if (Generated->WidgetTree)
			{
				return Generated->WidgetTree;
			}
		}
	}
	return nullptr;
}

void CollectPropertyBindings(const UClass* Class, TArray<FVessaWidgetPropertyBinding>& Out)
{
	CollectRecords(Class, Out, &UVessaWidgetGeneratedClass::PropertyBindings);
}

void CollectEventBindings(const UClass* Class, TArray<FVessaWidgetEventBinding>& Out)
{
	CollectRecords(Class, Out, &UVessaWidgetGeneratedClass::EventBindings);
}

void CollectEachBindings(const UClass* Class, TArray<FVessaWidgetEachBinding>& Out)
{
	CollectRecords(Class, Out, &UVessaWidgetGeneratedClass::EachBindings);
}

void CollectViewModelEntries(const UClass* Class, TArray<FVessaWidgetViewModelSlot>& Out)
{
	Out.Reset();
	for (const UVessaWidgetGeneratedClass* Generated : GeneratedClassChain(Class))
	{
		for (const FVessaWidgetViewModelSlot& Slot : Generated->ViewModelSlots)
		{
			// A derived class that repeats a variable name overrides the inherited entry in place.
			// Base entries A, B followed by derived B, C give A, B, C, with B's class and source
			// taken from the derived class.
			FVessaWidgetViewModelSlot* Existing = Out.FindByPredicate(
				[&Slot](const FVessaWidgetViewModelSlot& Entry) { return Entry.VariableName == Slot.VariableName; });
			if (Existing)
			{
				Existing->Class = Slot.Class;
				Existing->Source = Slot.Source;
				Existing->SourceName = Slot.SourceName;
			}
			else
			{
				Out.Add(Slot);
			}
		}
	}
}

// Index matters only for Behaviour, where it is a position in GetAllComponents; reordering the
// components changes what it resolves to.
UObject* ResolveBindingTarget(UVessaWidget* Widget, EVessaWidgetBindingTarget Target, int32 Index)
{
	if (!IsValid(Widget))
	{
		return nullptr;
	}
	switch (Target)
	{
	case EVessaWidgetBindingTarget::Widget:
		return Widget;
	case EVessaWidgetBindingTarget::Visual:
		return Widget->GetVisual();
	case EVessaWidgetBindingTarget::Behaviour:
	{
		const TArray<UVessaUIBehaviour*> Components = Widget->GetAllComponents();
		return Index >= 0 && Index < Components.Num() ? Components[Index] : nullptr;
	}
	default:
		return nullptr;
	}
}

// Both pointers address the values themselves, not their containers. On false the destination has
// not been written.
bool ConvertPropertyValue(const FProperty* Source, const void* SourceValue, const FProperty* Destination, void* DestinationValue)
{
	if (!Source || !SourceValue || !Destination || !DestinationValue)
	{
		return false;
	}
	if (IsSamePropertyType(Source, Destination))
	{
		Source->CopyCompleteValue(DestinationValue, SourceValue);
		return true;
	}
	const FNumericProperty* From = AsPlainNumber(Source);
	const FNumericProperty* To = AsPlainNumber(Destination);
	if (!From || !To)
	{
		return false;
	}
	// Whole numbers stay in int64 here, because a detour through double would lose exactness above
	// 2^53.
	if (From->IsInteger() && To->IsInteger())
	{
		To->SetIntPropertyValue(DestinationValue, From->GetSignedIntPropertyValue(SourceValue));
		return true;
	}
	const double Value = From->IsFloatingPoint() ? From->GetFloatingPointPropertyValue(SourceValue)
												 : static_cast<double>(From->GetSignedIntPropertyValue(SourceValue));
	if (To->IsFloatingPoint())
	{
		To->SetFloatingPointPropertyValue(DestinationValue, Value);
	}
	else
	{
		// Fractions are cut toward zero: 3.9 becomes 3 and -2.7 becomes -2.
		To->SetIntPropertyValue(DestinationValue, TruncateToInt64(Value));
	}
	return true;
}

// Replaces ASCII characters other than letters and digits with underscores and keeps non-ASCII
// ones. "2 Buttons" becomes "_2_Buttons". Different names can end up equal: "a b" and "a-b" both
// give "a_b".
FString SanitizeVariableName(const FString& Name)
{
	FString Result;
	Result.Reserve(Name.Len() + 1);
	for (const TCHAR Character : Name)
	{
		const bool bAscii = static_cast<uint32>(Character) < 128;
		const bool bAlphaNumeric = (Character >= TEXT('0') && Character <= TEXT('9')) || (Character >= TEXT('a') && Character <= TEXT('z'))
			|| (Character >= TEXT('A') && Character <= TEXT('Z'));
		Result.AppendChar(bAscii && !bAlphaNumeric ? TEXT('_') : Character);
	}
	if (Result.IsEmpty())
	{
		return TEXT("Element");
	}
	if (Result[0] >= TEXT('0') && Result[0] <= TEXT('9'))
	{
		Result.InsertAt(0, TEXT('_'));
	}
	return Result;
}

FName MakeWidgetVariableName(const UVessaWidget* Widget)
{
	return Widget ? FName(*SanitizeVariableName(Widget->GetDisplayName())) : FName();
}

// The search starts at the object's outer, so a tree passed in does not find itself.
UVessaWidgetTree* FindEnclosingWidgetTree(const UObject* Object)
{
	return Object ? Object->GetTypedOuter<UVessaWidgetTree>() : nullptr;
}
}
