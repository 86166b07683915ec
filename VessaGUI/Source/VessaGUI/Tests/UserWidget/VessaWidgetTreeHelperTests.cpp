/*
 * Feeds small hand-built inputs to the VessaUI helpers, the widget tree and the generated widget
 * class, and checks what comes back. Two tests work mainly from tables, for cleaning up names and
 * for converting values between property types. The others build live objects first: a widget with
 * a component, a base and a derived class with their records, a tree with slot content, and a
 * class whose default object is purged and made again. In the purge test the order of steps
 * matters, because one purge changes what the next one meets in the transient package.
 */
#include "UserWidget/VessaUserWidgetTestTypes.h"

#include "Core/VessaUIBehaviour.h"
#include "Library/VessaNamedSlot.h"
#include "UObject/ScriptClass.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Characters are replaced one by one, with no merging: "!?" gives two underscores and three spaces
// give three. In "1st Button!" the space and the exclamation mark become underscores, and one more
// goes in front because the name starts with a digit. Letters beyond ASCII, such as ü, stay. Empty
// input has nothing to replace and yields Element.
TEST(VessaWidgetTreeHelpers, VariableNamesAreSanitised)
{
	const struct
	{
		const TCHAR* In;
		const TCHAR* Out;
	} Cases[] = {
		{TEXT("1st Button!"), TEXT("_1st_Button_")},
		{TEXT(""), TEXT("Element")},
		{TEXT("!?"), TEXT("__")},
		{TEXT("   "), TEXT("___")},
		{TEXT("Knopf_Grün"), TEXT("Knopf_Grün")},
		{TEXT("Title"), TEXT("Title")},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(VessaUI::SanitizeVariableName(Case.In), FString(Case.Out));
	}
	// A null widget gives the empty name, not the Element fallback.
	EXPECT_EQ(VessaUI::MakeWidgetVariableName(nullptr), FName());
}

namespace
{
// One row of the conversion table. Values travel as double whatever the property type, so one
// struct serves float, integer and bool properties.
struct FConvertCase
{
	FProperty* Source;
	double SourceValue;
	FProperty* Destination;
	bool bConverted;
	// Read only when bConverted is true, so the 0 in the refused row is a filler.
	double Expected;
};

// The caller owns the returned property and has to delete it.
template <typename T>
FProperty* MakeProperty(const TCHAR* Name)
{
	return UE::CoreUObject::Private::MakeProperty<T>(FName(Name), CPF_None, 0);
}
}

TEST(VessaWidgetTreeHelpers, ConvertPropertyValueTruncatesAndRefusesNonNumbers)
{
	FProperty* Float = MakeProperty<float>(TEXT("F"));
	FProperty* Double = MakeProperty<double>(TEXT("D"));
	FProperty* Int32 = MakeProperty<int32>(TEXT("I"));
	FProperty* Int64 = MakeProperty<int64>(TEXT("L"));
	FProperty* Bool = MakeProperty<bool>(TEXT("B"));
	const double Inf = std::numeric_limits<double>::infinity();
	// Fractions are cut towards zero, so -2.9 gives -2 and not -3. Values beyond int64 stop at the
	// nearer limit: 1e30 gives the maximum and minus infinity the minimum. NaN gives 0. A bool
	// property is not numeric, so converting it to int32 is refused.
	const FConvertCase Cases[] = {
		{Float, 2.9, Int32, true, 2},
		{Float, -2.9, Int32, true, -2},
		{Int32, 7, Float, true, 7},
		{Double, 1e30, Int64, true, static_cast<double>(std::numeric_limits<int64>::max())},
		{Double, -Inf, Int64, true, static_cast<double>(std::numeric_limits<int64>::min())},
		{Double, std::nan(""), Int64, true, 0},
		{Int64, 5, Int32, true, 5},
		{Bool, 1, Int32, false, 0},
	};
	for (const FConvertCase& Case : Cases)
	{
		// Eight aligned bytes are enough for the widest types in the table, double and int64.
		alignas(8) unsigned char From[8] = {};
		alignas(8) unsigned char To[8] = {};
		// The cast yields null for the bool property, which sends that row to the direct write in
		// the else branch.
		if (const FNumericProperty* Numeric = CastField<FNumericProperty>(Case.Source))
		{
			if (Numeric->IsFloatingPoint())
			{
				// A float source rounds the double on its way in. The float nearest to 2.9 still
				// lies between 2 and 3, so the expected 2 holds.
				Numeric->SetFloatingPointPropertyValue(From, Case.SourceValue);
			}
			else
			{
				Numeric->SetIntPropertyValue(From, static_cast<int64>(Case.SourceValue));
			}
		}
		else
		{
			*reinterpret_cast<bool*>(From) = Case.SourceValue != 0;
		}
		EXPECT_EQ(VessaUI::ConvertPropertyValue(Case.Source, From, Case.Destination, To), Case.bConverted) << Case.SourceValue;
		if (Case.bConverted)
		{
			const FNumericProperty* Out = CastField<FNumericProperty>(Case.Destination);
			// The int64 maximum has no exact double and rounds to 2^63 in this cast. The expected
			// value in the table went through the same cast, so an exact comparison works.
			const double Got = Out->IsFloatingPoint() ? Out->GetFloatingPointPropertyValue(To) : static_cast<double>(Out->GetSignedIntPropertyValue(To));
			EXPECT_EQ(Got, Case.Expected) << Case.SourceValue;
		}
	}
	// The same type copies the whole value.
	FProperty* Name = MakeProperty<FString>(TEXT("S"));
	// An FString manages heap memory, so this case needs two constructed strings instead of the
	// raw byte buffers used above.
	FString A = TEXT("text"), B;
	EXPECT_TRUE(VessaUI::ConvertPropertyValue(Name, &A, Name, &B));
	EXPECT_EQ(B, TEXT("text"));
	EXPECT_FALSE(VessaUI::ConvertPropertyValue(nullptr, &A, Name, &B));
	for (FProperty* Property : {Float, Double, Int32, Int64, Bool, Name})
	{
		delete Property;
	}
}

TEST(VessaWidgetTreeHelpers, BindingTargetsAndClassChainRecords)
{
	UVessaWidget* Widget = NewObject<UVessaWidget>();
	UVessaUIBehaviour* Slot = Widget->AddComponent<UVessaNamedSlot>();
	// The slot was added last, so it sits at Count - 1 however many components a new widget
	// already has. Count itself is the first index out of range.
	const int32 Count = Widget->GetAllComponents().Num();
	EXPECT_EQ(VessaUI::ResolveBindingTarget(Widget, EVessaWidgetBindingTarget::Widget, 0), Widget);
	EXPECT_EQ(VessaUI::ResolveBindingTarget(Widget, EVessaWidgetBindingTarget::Behaviour, Count - 1), Slot);
	EXPECT_EQ(VessaUI::ResolveBindingTarget(Widget, EVessaWidgetBindingTarget::Behaviour, Count), nullptr);
	EXPECT_EQ(VessaUI::ResolveBindingTarget(Widget, EVessaWidgetBindingTarget::Behaviour, -1), nullptr);
	// A target kind of 7 must resolve to null, not fall back to the widget or to component 0.
	EXPECT_EQ(VessaUI::ResolveBindingTarget(Widget, static_cast<EVessaWidgetBindingTarget>(7), 0), nullptr);
	EXPECT_EQ(VessaUI::ResolveBindingTarget(nullptr, EVessaWidgetBindingTarget::Widget, 0), nullptr);

	// The static_cast is unchecked. It holds because the last argument asks for a class object of
	// type UVessaWidgetGeneratedClass.
	auto MakeClass = [](UClass* Parent, const TCHAR* Name) {
		return static_cast<UVessaWidgetGeneratedClass*>(UE::CoreUObject::CreateScriptClass(Parent, Name, nullptr, UVessaWidgetGeneratedClass::StaticClass()));
	};
	UVessaWidgetGeneratedClass* Base = MakeClass(UVessaUserWidget::StaticClass(), TEXT("WBP_RecordsBase"));
	UVessaWidgetGeneratedClass* Derived = MakeClass(Base, TEXT("WBP_RecordsDerived"));
	Base->ViewModelSlots = {{TEXT("First"), UObject::StaticClass(), EVessaViewModelSource::Host, NAME_None},
		{TEXT("Second"), UObject::StaticClass(), EVessaViewModelSource::New, NAME_None}};
	// First repeats a name from Base. Collecting from Derived turns the four records into three:
	// the derived First takes over index 0 with its own class, source and source name, and Third
	// ends up at index 2.
	Derived->ViewModelSlots = {{TEXT("Third"), nullptr, EVessaViewModelSource::Host, NAME_None},
		{TEXT("First"), UVessaWidget::StaticClass(), EVessaViewModelSource::Global, TEXT("Context")}};
	Base->EventBindings.AddDefaulted_GetRef().EventName = TEXT("Base");
	Derived->EventBindings.AddDefaulted_GetRef().EventName = TEXT("Derived");
	TArray<FVessaWidgetViewModelSlot> Slots;
	VessaUI::CollectViewModelEntries(Derived, Slots);
	// An assert, because the checks below index up to 2 and would read past the end of a shorter
	// array.
	ASSERT_EQ(Slots.Num(), 3);
	EXPECT_EQ(Slots[0].VariableName, FName(TEXT("First")));
	EXPECT_EQ(Slots[0].Class, UVessaWidget::StaticClass());
	EXPECT_EQ(Slots[0].Source, EVessaViewModelSource::Global);
	EXPECT_EQ(Slots[0].SourceName, FName(TEXT("Context")));
	EXPECT_EQ(Slots[2].VariableName, FName(TEXT("Third")));
	TArray<FVessaWidgetEventBinding> Events;
	// Event bindings are joined with the base class first.
	VessaUI::CollectEventBindings(Derived, Events);
	ASSERT_EQ(Events.Num(), 2);
	EXPECT_EQ(Events[0].EventName, FName(TEXT("Base")));
	EXPECT_EQ(Events[1].EventName, FName(TEXT("Derived")));
	EXPECT_EQ(VessaUI::FindWidgetTreeInClassHierarchy(Derived), nullptr);
	EXPECT_EQ(Derived->DesignSize, FIntPoint(1920, 1080));
}

TEST(VessaWidgetTreeHelpers, TreeWalkVisitsEachWidgetOnceAndSlotContentOfItsOwnTree)
{
	UVessaWidgetTree* Tree = NewObject<UVessaWidgetTree>();
	UVessaWidget* Root = VessaUserWidgetTests::MakeArchetypeWidget(Tree, TEXT("Root"), nullptr);
	Tree->RootWidget = Root;
	UVessaUserWidget* Nested = static_cast<UVessaUserWidget*>(VessaUserWidgetTests::MakeArchetypeWidget(Tree, TEXT("Nested"), Root, UVessaUserWidget::StaticClass()));
	UVessaWidget* Child = VessaUserWidgetTests::MakeArchetypeWidget(Tree, TEXT("Child"), Nested);
	VessaUserWidgetTests::MakeArchetypeWidget(Tree, TEXT("Last"), Root);
	// Content gets no parent, so the walk can reach it only through slot A of Nested.
	UVessaWidget* Content = VessaUserWidgetTests::MakeArchetypeWidget(Tree, TEXT("Content"), nullptr);
	ASSERT_TRUE(Nested->SetContentForNamedSlot(TEXT("A"), Content));
	// Child now hangs on Nested in two ways, as its child and as the content of slot B. The walk
	// must still report it once, which gives five visits and not six.
	ASSERT_TRUE(Nested->SetContentForNamedSlot(TEXT("B"), Child));
	FString Order;
	Tree->ForEachWidget([&Order](UVessaWidget* Widget) { Order += Widget->GetDisplayName() + TEXT(" "); });
	// The children of Nested come before its remaining slot content, and both come before Last,
	// the next child of Root.
	EXPECT_EQ(Order, TEXT("Root Nested Child Content Last "));
	EXPECT_EQ(Tree->CountWidgets(), 5);
	// The lower-case name still finds Content, so the lookup ignores case.
	EXPECT_EQ(Tree->FindWidgetByVariableName(TEXT("content")), Content);

	// A default FGuid is all zeros and counts as invalid. Given one, ConstructWidget must still
	// hand back a widget with a valid guid.
	FGuid Zero;
	UVessaWidget* Made = UVessaWidgetTree::ConstructWidget(Tree, UVessaWidget::StaticClass(), TEXT("Made"), Zero);
	ASSERT_NE(Made, nullptr);
	EXPECT_TRUE(Made->GetWidgetGuid().IsValid());
	EXPECT_TRUE(Made->HasAnyFlags(RF_Transactional));
	EXPECT_EQ(UVessaWidgetTree::ConstructWidget(Tree, UObject::StaticClass(), NAME_None, Zero), nullptr);
}

TEST(VessaWidgetTreeHelpers, PurgedClassLetsGoOfItsDefaultObject)
{
	UPackage* Package = CreatePackage(TEXT("/Game/UI/WBP_Purged"));
	UVessaWidgetGeneratedClass* Class = static_cast<UVessaWidgetGeneratedClass*>(
		UE::CoreUObject::CreateScriptClass(UVessaUserWidget::StaticClass(), TEXT("WBP_Purged_C"), Package, UVessaWidgetGeneratedClass::StaticClass()));
	UObject* Old = Class->GetDefaultObject();
	ASSERT_NE(Old, nullptr);
	ASSERT_EQ(Old->GetOuter(), Package);

	Class->PurgeClass(false);
	EXPECT_FALSE(Class->HasDefaultObject());
	EXPECT_FALSE(IsValid(Old));
	// Old has left the package, is marked invalid and is no longer rooted, so garbage collection
	// may reclaim it. These checks read through the raw pointer and must therefore run before any
	// collection.
	EXPECT_EQ(Old->GetOuter(), GetTransientPackage());
	EXPECT_FALSE(Old->IsRooted());
	// The name it held beside the class is free again for the next default object.
	UObject* Fresh = Class->GetDefaultObject();
	ASSERT_NE(Fresh, nullptr);
	EXPECT_NE(Fresh, Old);
	EXPECT_EQ(Fresh->GetOuter(), Package);
	EXPECT_EQ(Fresh->GetFName(), Class->GetDefaultObjectName());

	// A namesake's default object already in the transient package does not stop the move.
	UVessaWidgetGeneratedClass* Namesake = static_cast<UVessaWidgetGeneratedClass*>(
		UE::CoreUObject::CreateScriptClass(UVessaUserWidget::StaticClass(), TEXT("WBP_Purged_C"), CreatePackage(TEXT("/Game/UI/Other/WBP_Purged")), UVessaWidgetGeneratedClass::StaticClass()));
	UObject* NamesakeDefaults = Namesake->GetDefaultObject();
	// Purging Class first moves Fresh to the transient package, so the default object of the
	// equally named class arrives second and meets the name clash.
	Class->PurgeClass(false);
	Namesake->PurgeClass(false);
	EXPECT_FALSE(Namesake->HasDefaultObject());
	EXPECT_EQ(NamesakeDefaults->GetOuter(), GetTransientPackage());
	EXPECT_FALSE(IsValid(NamesakeDefaults));
}
