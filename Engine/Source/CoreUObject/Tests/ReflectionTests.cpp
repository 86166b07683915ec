/*
 * Exercises reflection from both sides: a property or function is looked up by name, used through
 * its descriptor, and the outcome is compared with the C++ member or return value. Text import and
 * export, enums, structs, archives and per-object subobjects are covered in this way. Other tests
 * build classes at run time, give them properties, functions and event overrides, and call them
 * through the native functions or interface dispatchers. The last ones read parameter defaults
 * from function metadata and check that a malformed default ends the program when its class is
 * registered.
 */
#include "ExampleClasses.h"
#include "UObject/ScriptClass.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"

#include <gtest/gtest.h>

TEST(ReflectionTests, PropertiesInDeclarationOrderWithFlags)
{
	UClass* Class = UExampleWidget::StaticClass();
	TArray<FString> Names;
	for (TFieldIterator<FProperty> It(Class); It; ++It) Names.Add(It->GetName());
	EXPECT_EQ(Names, (TArray<FString>{TEXT("Title"), TEXT("Width"), TEXT("CachedArea"), TEXT("Records"), TEXT("Children"), TEXT("Named"), TEXT("Parent")}));
	EXPECT_TRUE(Class->FindPropertyByName(TEXT("CachedArea"))->HasAnyPropertyFlags(CPF_Transient));
	EXPECT_TRUE(Class->FindPropertyByName(TEXT("Children"))->HasAnyPropertyFlags(CPF_InstancedReference));
	// The flag has to be on the element property as well as on the array, since code that walks
	// the elements looks at Inner.
	EXPECT_TRUE(CastField<FArrayProperty>(Class->FindPropertyByName(TEXT("Children")))->Inner->HasAnyPropertyFlags(CPF_InstancedReference));
	// Inherited properties are found through the super chain, and come first.
	EXPECT_NE(UExampleButton::StaticClass()->FindPropertyByName(TEXT("Title")), nullptr);
	// The link lists base class properties first, so index 0 on the button is Title from the
	// widget.
	EXPECT_EQ(UExampleButton::StaticClass()->GetPropertyLink()[0]->GetName(), FString(TEXT("Title")));
	EXPECT_EQ(Class->FindPropertyByName(TEXT("Missing")), nullptr);
	EXPECT_NE(CastField<FMapProperty>(Class->FindPropertyByName(TEXT("Named"))), nullptr);
	EXPECT_NE(CastField<FWeakObjectProperty>(Class->FindPropertyByName(TEXT("Parent"))), nullptr);
}

// The class that PreviewClass is limited to: a path to this class resolves through the reference,
// while one to its parent does not.
class UExamplePreviewWidget : public UExampleWidget
{
	UCLASS_BODY(UExamplePreviewWidget, UExampleWidget, CoreUObjectTests)
};

// Describes the property here, outside the class body. The test below checks that it still lists
// between Title and Frames and carries the flag given here.
UPROPERTY_DEFINITION(UExampleStoryboard, PreviewClass, CPF_Edit)

TEST(ReflectionTests, PropertyDescribedInASourceFileKeepsItsPlaceTypeAndOptions)
{
	UClass* Class = UExampleStoryboard::StaticClass();
	TArray<FString> Names;
	for (TFieldIterator<FProperty> It(Class); It; ++It) Names.Add(It->GetName());
	EXPECT_EQ(Names, (TArray<FString>{TEXT("Title"), TEXT("PreviewClass"), TEXT("Frames")}));
	// CastField gives null for any other kind of property, so this also checks that the member was
	// recognised as a soft class reference.
	const FSoftClassProperty* Preview = CastField<FSoftClassProperty>(Class->FindPropertyByName(TEXT("PreviewClass")));
	ASSERT_NE(Preview, nullptr);
	EXPECT_EQ(Preview->MetaClass, UExamplePreviewWidget::StaticClass());
	EXPECT_TRUE(Preview->HasAnyPropertyFlags(CPF_Edit));

	UExampleStoryboard* Board = NewObject<UExampleStoryboard>();
	// Import returns null on failure, so a non-null result means the text was accepted.
	ASSERT_NE(Preview->ImportText_InContainer(TEXT("/Script/CoreUObjectTests.ExamplePreviewWidget"), Board, Board, PPF_None), nullptr);
	EXPECT_EQ(Board->PreviewClass.Get(), UExamplePreviewWidget::StaticClass());
	FString Text;
	Preview->ExportText_InContainer(0, Text, Board, nullptr, Board, PPF_None);
	EXPECT_EQ(Text, FString(TEXT("/Script/CoreUObjectTests.ExamplePreviewWidget")));
	// A class outside the meta class keeps its path but reads as none through the typed reference.
	ASSERT_NE(Preview->ImportText_InContainer(TEXT("/Script/CoreUObjectTests.ExampleWidget"), Board, Board, PPF_None), nullptr);
	// Import and ToString deal with the path alone; the meta class is applied by Get. The widget
	// is the parent of the preview class, not a child, so Get yields null.
	EXPECT_EQ(Board->PreviewClass.ToString(), FString(TEXT("/Script/CoreUObjectTests.ExampleWidget")));
	EXPECT_EQ(Board->PreviewClass.Get(), nullptr);
}

TEST(ReflectionTests, ReflectedWriteGoesThroughSetter)
{
	UExampleWidget* W = NewObject<UExampleWidget>();
	FProperty* Width = W->GetClass()->FindPropertyByName(TEXT("Width"));
	ASSERT_TRUE(Width->HasGetter() && Width->HasSetter());
	const float Value = 42.5f;
	// Writing through the property must call the setter, not copy into the member; SetWidthCalls
	// tells the two apart, as Width would be the same either way.
	Width->SetValue_InContainer(W, &Value);
	EXPECT_EQ(W->SetWidthCalls, 1);
	EXPECT_FLOAT_EQ(W->Width, 42.5f);
	// Text import takes the same route, which raises the count to 2.
	ASSERT_NE(Width->ImportText_InContainer(TEXT("7.25"), W, W, PPF_None), nullptr);
	EXPECT_EQ(W->SetWidthCalls, 2);
	EXPECT_FLOAT_EQ(W->Width, 7.25f);
	FString Text;
	Width->ExportText_InContainer(0, Text, W, nullptr, W, PPF_None);
	EXPECT_EQ(Text, FString(TEXT("7.25")));
	// A value that is not a number is refused and changes nothing.
	EXPECT_EQ(Width->ImportText_InContainer(TEXT("wide"), W, W, PPF_None), nullptr);
	// The count is still 2, so the text was rejected before the setter could be called.
	EXPECT_EQ(W->SetWidthCalls, 2);
}

TEST(ReflectionTests, ProcessEventWithParametersAndReturnValue)
{
	UExampleWidget* W = NewObject<UExampleWidget>();
	W->Width = 3.f;
	UFunction* Scale = W->FindFunction(TEXT("Scale"));
	ASSERT_NE(Scale, nullptr);
	// The return value counts as a parameter: Factor, Label and ReturnValue.
	EXPECT_EQ(Scale->NumParms, 3);
	// ProcessEvent reads its arguments from raw memory, so this struct must have the same members
	// in the same order as the function's parameters, with the return value last.
	struct { float Factor; FString Label; float ReturnValue; } Parms{2.5f, TEXT("by name"), 0.f};
	// A different size would mean that the struct and the function disagree about the offsets, and
	// the call below would read and write in the wrong places.
	EXPECT_EQ(Scale->ParmsSize, sizeof(Parms));
	W->ProcessEvent(Scale, &Parms);
	// Width 3 times Factor 2.5 gives 7.5, written into the block's last member.
	EXPECT_FLOAT_EQ(Parms.ReturnValue, 7.5f);
	EXPECT_EQ(W->LastLabel, FString(TEXT("by name")));
	ASSERT_NE(Scale->GetReturnProperty(), nullptr);
	EXPECT_EQ(Scale->GetReturnProperty()->GetName(), FString(TEXT("ReturnValue")));

	// An out parameter is written into the block.
	W->Title = TEXT("Hi");
	UFunction* Describe = W->FindFunction(TEXT("Describe"));
	ASSERT_NE(Describe, nullptr);
	EXPECT_TRUE(Describe->HasAnyFunctionFlags(FUNC_HasOutParms | FUNC_Const));
	// The FString is constructed with the struct, so the function assigns to a live string and the
	// struct's destructor releases it.
	struct { FString OutText; } Out;
	W->ProcessEvent(Describe, &Out);
	EXPECT_EQ(Out.OutText, FString(TEXT("Hi!")));
	// The derived class finds the very same function object, not a copy of it.
	EXPECT_EQ(UExampleButton::StaticClass()->FindFunctionByName(TEXT("Scale")), Scale);
}

TEST(ReflectionTests, ScriptClassOverridesEventAndKeepsConstructorValues)
{
	UClass* Script = UE::CoreUObject::CreateScriptClass(UExampleWidget::StaticClass(), TEXT("ExampleWidget_Script_C"));
	ASSERT_NE(Script, nullptr);
	UE::CoreUObject::AddScriptProperty<int32>(Script, TEXT("Clicks"));
	// Set before an object is made from Script, so that new objects start with this title.
	ASSERT_TRUE(UE::CoreUObject::SetScriptDefault(Script, TEXT("Title"), TEXT("Scripted")));
	// The body gets the raw parameter block and finds its values by name through F, so it needs no
	// matching C++ struct.
	UE::CoreUObject::OverrideEvent(Script, TEXT("ReceiveClicked"), [](UObject* Self, UFunction* F, void* Parms)
	{
		const int32 Times = *F->GetParam<int32>(Parms, TEXT("Times"));
		*F->GetParam<int32>(Parms, TEXT("ReturnValue")) = Times * 10;
		// Clicks was added at run time and has no C++ member, so it is reached through the class
		// of Self and the property's offset.
		FProperty* Clicks = Self->GetClass()->FindPropertyByName(TEXT("Clicks"));
		++*Clicks->ContainerPtrToValuePtr<int32>(Self);
	});
	EXPECT_FALSE(Script->IsNative());
	EXPECT_NE(Cast<UBlueprintGeneratedClass>(Script), nullptr);
	// GetNativeClass goes up past the script class to the nearest class written in C++.
	EXPECT_EQ(Script->GetNativeClass(), UExampleWidget::StaticClass());

	UExampleWidget* Native = NewObject<UExampleWidget>();
	// The template argument just sets the pointer type; the class actually made is Script.
	UExampleWidget* Scripted = NewObject<UExampleWidget>(nullptr, Script);
	ASSERT_NE(Scripted, nullptr);
	// The native body returns Times unchanged, so the 30 below can come from nothing but the
	// override.
	EXPECT_EQ(Native->ReceiveClicked(3), 3);
	Native->ReceiveReset();
	EXPECT_EQ(Native->Resets, 1);
	// The call goes through the ordinary C++ function, yet it runs the script body: 3 times 10 is
	// 30, and Clicks goes from 0 to 1.
	EXPECT_EQ(Scripted->ReceiveClicked(3), 30);
	EXPECT_EQ(*Script->FindPropertyByName(TEXT("Clicks"))->ContainerPtrToValuePtr<int32>(Scripted), 1);
	EXPECT_EQ(Scripted->Title, FString(TEXT("Scripted")));
	EXPECT_TRUE(Scripted->IsA<UExampleWidget>());
}

TEST(ReflectionTests, InterfaceDispatcherPrefersScriptOverride)
{
	UExampleButton* Button = NewObject<UExampleButton>();
	UExampleWidget* Plain = NewObject<UExampleWidget>();
	EXPECT_EQ(IExampleClickable::Execute_OnClick(Button, 2), FString(TEXT("button 2")));
	// An object that does not implement the interface gives an empty result instead of a failure.
	EXPECT_EQ(IExampleClickable::Execute_OnClick(Plain, 2), FString());
	EXPECT_TRUE(Button->GetClass()->ImplementsInterface(UExampleClickable::StaticClass()));
	EXPECT_NE(Cast<IExampleClickable>(Button), nullptr);
	EXPECT_EQ(Cast<IExampleClickable>(Plain), nullptr);

	// A script class on the native implementer overrides the interface event.
	UClass* Script = UE::CoreUObject::CreateScriptClass(UExampleButton::StaticClass(), TEXT("ExampleButton_Script_C"));
	UE::CoreUObject::OverrideEvent(Script, TEXT("OnClick"), [](UObject*, UFunction* F, void* Parms)
	{
		*F->GetParam<FString>(Parms, TEXT("ReturnValue")) = FString::Printf(TEXT("script %d"), *F->GetParam<int32>(Parms, TEXT("Count")));
	});
	// The script class inherits the interface from the button; the dispatcher must prefer the
	// override to the native "button 5".
	UExampleButton* ScriptButton = NewObject<UExampleButton>(nullptr, Script);
	EXPECT_EQ(IExampleClickable::Execute_OnClick(ScriptButton, 5), FString(TEXT("script 5")));

	// An interface implemented in script only: no native part, the dispatcher still reaches it.
	UClass* ScriptOnly = UE::CoreUObject::CreateScriptClass(UExampleWidget::StaticClass(), TEXT("ExampleWidget_Clickable_C"));
	// Declares the interface on a class whose C++ parent does not have it, so there is no C++
	// interface part to point at.
	UE::CoreUObject::ImplementInterfaceInScript(ScriptOnly, UExampleClickable::StaticClass());
	UE::CoreUObject::OverrideEvent(ScriptOnly, TEXT("OnClick"), [](UObject*, UFunction* F, void* Parms)
	{
		*F->GetParam<FString>(Parms, TEXT("ReturnValue")) = TEXT("script only");
	});
	UExampleWidget* ScriptOnlyObject = NewObject<UExampleWidget>(nullptr, ScriptOnly);
	EXPECT_TRUE(ScriptOnly->ImplementsInterface(UExampleClickable::StaticClass()));
	// The cast needs a C++ interface part and gives null, although ImplementsInterface is true.
	// Callers who must also reach script implementers have to test the class and go through the
	// dispatcher.
	EXPECT_EQ(Cast<IExampleClickable>(ScriptOnlyObject), nullptr);
	EXPECT_EQ(IExampleClickable::Execute_OnClick(ScriptOnlyObject, 1), FString(TEXT("script only")));
	TScriptInterface<IExampleClickable> Iface(ScriptOnlyObject);
	EXPECT_EQ(Iface.GetObject(), ScriptOnlyObject);
	// The object half is set while the interface half is null, so a null interface here does not
	// mean an empty reference.
	EXPECT_EQ(Iface.GetInterface(), nullptr);
}

TEST(ReflectionTests, ScriptFunctionsTakeParametersAndReturnAValue)
{
	UClass* Script = UE::CoreUObject::CreateScriptClass(UExampleWidget::StaticClass(), TEXT("ExampleWidget_Functions_C"));
	// The body is registered before the parameters exist. That works because it looks them up by
	// name when it runs, not when it is added.
	UFunction* Describe = UE::CoreUObject::AddScriptFunction(Script, TEXT("DescribeStack"), [](UObject*, UFunction* F, void* Parms)
	{
		*F->GetParam<FString>(Parms, TEXT("ReturnValue")) =
			FString::Printf(TEXT("%s x%d"), **F->GetParam<FString>(Parms, TEXT("Label")), *F->GetParam<int32>(Parms, TEXT("Count")));
	});
	ASSERT_NE(Describe, nullptr);
	// Parameters take their place in the order they are added, and the return value closes the
	// list.
	ASSERT_NE(UE::CoreUObject::AddScriptFunctionParam<int32>(Describe, TEXT("Count")), nullptr);
	ASSERT_NE(UE::CoreUObject::AddScriptFunctionParam<FString>(Describe, TEXT("Label")), nullptr);
	ASSERT_NE(UE::CoreUObject::AddScriptFunctionReturn<FString>(Describe), nullptr);
	// After the return value, and for a taken name, nothing more is added.
	EXPECT_EQ(UE::CoreUObject::AddScriptFunctionParam<int32>(Describe, TEXT("Late")), nullptr);
	// Count, Label and ReturnValue; the refused Late has left no trace in the count.
	EXPECT_EQ(Describe->NumParms, 3);
	EXPECT_EQ(Describe->GetReturnProperty(), Describe->FindPropertyByName(TEXT("ReturnValue")));
	// The block's size is padded to a multiple of the string's alignment, as the size of a C++
	// struct with these members would be.
	EXPECT_EQ(Describe->ParmsSize % alignof(FString), 0);

	UExampleWidget* Object = NewObject<UExampleWidget>(nullptr, Script);
	UFunction* Found = Object->FindFunction(TEXT("DescribeStack"));
	ASSERT_EQ(Found, Describe);
	TArray<uint8> Block;
	Block.SetNumZeroed(Found->ParmsSize);
	// Zeroed bytes are not yet a constructed block. InitializeStruct must run before the FString
	// parameters are assigned, and DestroyStruct after the result has been read, or the strings'
	// memory would not be released.
	Found->InitializeStruct(Block.GetData());
	*Found->GetParam<int32>(Block.GetData(), TEXT("Count")) = 3;
	*Found->GetParam<FString>(Block.GetData(), TEXT("Label")) = TEXT("cards");
	Object->ProcessEvent(Found, Block.GetData());
	EXPECT_EQ(*Found->GetParam<FString>(Block.GetData(), TEXT("ReturnValue")), FString(TEXT("cards x3")));
	Found->DestroyStruct(Block.GetData());
}

TEST(ReflectionTests, EnumNamesAndValuesBothWays)
{
	UEnum* Enum = StaticEnum<EExampleShape>();
	ASSERT_NE(Enum, nullptr);
	// The values have a gap: Circle is 0, Square 4 and Triangle 5, so a lookup by value cannot be
	// a lookup by position.
	EXPECT_EQ(Enum->GetNameStringByValue(4), FString(TEXT("Square")));
	EXPECT_EQ(Enum->GetValueByNameString(TEXT("Triangle")), 5);
	// The name may also be given in full, with the enum's own name in front.
	EXPECT_EQ(Enum->GetValueByName(TEXT("EExampleShape::Circle")), 0);
	// INDEX_NONE stands for an unknown name, so it cannot be told apart from an entry with the
	// value -1.
	EXPECT_EQ(Enum->GetValueByNameString(TEXT("Hexagon")), INDEX_NONE);
	// The display name is separate text; the same value answers to Triangle above.
	EXPECT_EQ(Enum->GetDisplayNameStringByValue(5), FString(TEXT("Three Sides")));
	// The closing entry is one past the highest value: Triangle is 5, so it is 6.
	EXPECT_EQ(Enum->GetNameStringByValue(6), FString(TEXT("EExampleShape_MAX")));
}

TEST(ReflectionTests, StructTextExportAndImportInIniForm)
{
	UExampleWidget* W = NewObject<UExampleWidget>();
	FProperty* Records = W->GetClass()->FindPropertyByName(TEXT("Records"));
	// The quotes keep the comma inside Label from ending the field. Fields may be left out: the
	// second record gives no Label, and neither gives a Target.
	ASSERT_NE(Records->ImportText_InContainer(TEXT("((Count=2,Label=\"a, b\",Shape=Square),(Count=-1,Shape=Triangle))"), W, W, PPF_None), nullptr);
	ASSERT_EQ(W->Records.Num(), 2);
	EXPECT_EQ(W->Records[0].Count, 2);
	EXPECT_EQ(W->Records[0].Label, FString(TEXT("a, b")));
	EXPECT_EQ(W->Records[0].Shape, EExampleShape::Square);
	EXPECT_EQ(W->Records[1].Shape, EExampleShape::Triangle);
	FString Text;
	Records->ExportText_InContainer(0, Text, W, nullptr, W, PPF_None);
	// Export writes the fields that the import left out too: an empty string as a pair of quotes
	// and a null object as None.
	EXPECT_EQ(Text, FString(TEXT("((Count=2,Label=\"a, b\",Shape=Square,Target=None),(Count=-1,Label=\"\",Shape=Triangle,Target=None))")));
	// A bad element leaves the array as it was.
	EXPECT_EQ(Records->ImportText_InContainer(TEXT("((Count=x))"), W, W, PPF_None), nullptr);
	EXPECT_EQ(W->Records.Num(), 2);

	FProperty* Named = W->GetClass()->FindPropertyByName(TEXT("Named"));
	// A map is written as a list of key and value pairs, and keys work with or without quotes. The
	// path is built at run time because the widget's name was generated.
	ASSERT_NE(Named->ImportText_InContainer(*(FString(TEXT("((\"First\",\"")) + W->GetPathName() + TEXT("\"),(Second,None))")), W, W, PPF_None), nullptr);
	ASSERT_EQ(W->Named.Num(), 2);
	EXPECT_EQ(W->Named[TEXT("First")], W);
	// The key exists with a null value, which the count of 2 above tells apart from a missing
	// entry.
	EXPECT_EQ(W->Named[TEXT("Second")], nullptr);
}

TEST(ReflectionTests, InheritedStructsTextsAndByteEnums)
{
	UScriptStruct* Struct = FExampleRecordEx::StaticStruct();
	EXPECT_TRUE(Struct->IsChildOf(FExampleRecord::StaticStruct()));
	TArray<FString> Names;
	for (TFieldIterator<FProperty> It(Struct); It; ++It) Names.Add(It->GetName());
	// The four fields of the parent struct come first, then the two added by the derived one.
	EXPECT_EQ(Names, (TArray<FString>{TEXT("Count"), TEXT("Label"), TEXT("Shape"), TEXT("Target"), TEXT("Caption"), TEXT("ByteShape")}));
	// An enum stored as a byte is a byte property with its Enum set, so its text form can still
	// use the entry names.
	FByteProperty* ByteShape = CastField<FByteProperty>(Struct->FindPropertyByName(TEXT("ByteShape")));
	ASSERT_NE(ByteShape, nullptr);
	EXPECT_EQ(ByteShape->Enum, StaticEnum<EExampleShape>());

	FExampleRecordEx Value;
	// A property made by hand over the whole struct, so that a local value can be imported and
	// exported by address without an object to hold it.
	FStructProperty Whole(TEXT("Whole"), CPF_None, 0, GetPropertyTypeOps<FExampleRecordEx>(), Struct);
	// The commas and quotes inside NSLOCTEXT belong to the text, so the struct's parser must take
	// the macro as one value before it looks for the next field.
	ASSERT_NE(Whole.ImportText_Direct(TEXT("(Count=1,Caption=NSLOCTEXT(\"Menu\", \"Play\", \"Play now\"),ByteShape=Square)"), &Value, nullptr, PPF_None), nullptr);
	EXPECT_EQ(Value.Count, 1);
	EXPECT_EQ(Value.Caption.ToString(), FString(TEXT("Play now")));
	// The key comes back as "Play" and the wording as "Play now", so the two were not mixed up.
	EXPECT_EQ(FTextInspector::GetKey(Value.Caption).Get(FString()), FString(TEXT("Play")));
	EXPECT_EQ(Value.ByteShape, EExampleShape::Square);
	FString Text;
	Whole.ExportTextItem_Direct(Text, &Value, nullptr, nullptr, PPF_None);
	EXPECT_TRUE(Text.Contains(TEXT("Caption=NSLOCTEXT(\"Menu\", \"Play\", \"Play now\")"))) << Text.ToUTF8();
	EXPECT_TRUE(Text.Contains(TEXT("ByteShape=Square"))) << Text.ToUTF8();

	// The archive form of a text keeps its identity.
	TArray<uint8> Bytes;
	FMemoryWriter Writer(Bytes);
	Struct->SerializeItem(Writer, &Value);
	FExampleRecordEx Read;
	// Created after the write, over the bytes just produced; Read starts from defaults, so the
	// values checked below must come from the archive.
	FMemoryReader Reader(Bytes);
	Struct->SerializeItem(Reader, &Read);
	// Reading past the end of the bytes would set the error flag, so this shows that both
	// directions agree on the length.
	EXPECT_FALSE(Reader.IsError());
	EXPECT_EQ(FTextInspector::GetNamespace(Read.Caption).Get(FString()), FString(TEXT("Menu")));
	EXPECT_EQ(Read.Caption.ToString(), FString(TEXT("Play now")));
	EXPECT_EQ(Read.ByteShape, EExampleShape::Square);
}

TEST(ReflectionTests, ConstructorSubobjectsAreInstancedPerObject)
{
	const UExampleButton* CDO = GetDefault<UExampleButton>();
	ASSERT_NE(CDO->Label, nullptr);
	// The default object owns a Label of its own, which new objects must not share.
	EXPECT_EQ(CDO->Label->GetOuter(), CDO);
	UExampleButton* Template = NewObject<UExampleButton>();
	Template->Label->Title = TEXT("from template");
	// Template supplies the initial values. Its Label is a subobject, so copying the pointer would
	// leave two buttons editing one label; the copy needs a new object.
	UExampleButton* Copy = NewObject<UExampleButton>(GetTransientPackage(), UExampleButton::StaticClass(), NAME_None, RF_NoFlags, Template);
	ASSERT_NE(Copy->Label, nullptr);
	EXPECT_NE(Copy->Label, Template->Label);
	EXPECT_EQ(Copy->Label->GetOuter(), Copy);
	// The title was changed on the template's label, so it shows that the values came from there
	// and not from the class default.
	EXPECT_EQ(Copy->Label->Title, FString(TEXT("from template")));
	TArray<UObject*> Inner;
	GetObjectsWithOuter(Copy, Inner, false);
	// A single inner means that the label made by the constructor was used or replaced, not left
	// beside a second one.
	EXPECT_EQ(Inner.Num(), 1);
}

#include "Kismet/BlueprintFunctionLibrary.h"
#include "Engine/DataAsset.h"

namespace
{
class UExampleLibrary : public UBlueprintFunctionLibrary
{
	UCLASS_BODY(UExampleLibrary, UBlueprintFunctionLibrary, CoreUObjectTests)
public:
	// The names are given as strings in the order of the C++ parameters; the types come from the
	// function itself.
	UFUNCTION(Add, FUNC_BlueprintCallable | FUNC_BlueprintPure, "A", "B")
	static int32 Add(int32 A, int32 B) { return A + B; }
};
}

TEST(ReflectionTests, StaticLibraryFunctionsRunOnTheDefaultObject)
{
	UFunction* Add = UExampleLibrary::StaticClass()->FindFunctionByName(TEXT("Add"));
	ASSERT_NE(Add, nullptr);
	// The declaration does not list FUNC_Static, so the flag must have been derived from Add being
	// a static member function.
	EXPECT_TRUE(Add->HasAnyFunctionFlags(FUNC_Static));
	struct { int32 A; int32 B; int32 ReturnValue; } Parms{2, 40, 0};
	// ProcessEvent needs an object to be called on even for a static function, and the default
	// object saves making one.
	GetMutableDefault<UExampleLibrary>()->ProcessEvent(Add, &Parms);
	EXPECT_EQ(Parms.ReturnValue, 42);
	EXPECT_EQ(UDataAsset::StaticClass()->GetPathName(), FString(TEXT("/Script/Engine.DataAsset")));
	EXPECT_TRUE(UPrimaryDataAsset::StaticClass()->IsChildOf(UDataAsset::StaticClass()));
}

TEST(ReflectionTests, FunctionsIterateOwnThenInherited)
{
	TArray<FString> Names;
	for (TFieldIterator<UFunction> It(UExampleButton::StaticClass()); It; ++It) Names.Add(It->GetName());
	// The button's own OnClick and OnHover are absent: they belong to the interface, and the
	// iterator goes through the class and its parents.
	EXPECT_EQ(Names, (TArray<FString>{TEXT("Scale"), TEXT("Describe"), TEXT("ReceiveClicked"), TEXT("ReceiveReset")}));
	UFunction* Scale = UExampleButton::StaticClass()->FindFunctionByName(TEXT("Scale"));
	// An inherited function still names the class that declared it as its outer.
	EXPECT_EQ(Scale->GetOuterUClass(), UExampleWidget::StaticClass());
	TArray<FString> Params;
	for (TFieldIterator<FProperty> It(Scale); It; ++It) Params.Add(It->GetName());
	// Iterating a function's properties gives its parameters in order, with the return value at
	// the end.
	EXPECT_EQ(Params, (TArray<FString>{TEXT("Factor"), TEXT("Label"), TEXT("ReturnValue")}));
	// Label is passed by const reference, and both halves of that are kept as flags.
	EXPECT_TRUE(Scale->FindPropertyByName(TEXT("Label"))->HasAnyPropertyFlags(CPF_ConstParm | CPF_ReferenceParm));
}

TEST(ReflectionTests, InterfaceEventsWithoutResultPassOutParametersBack)
{
	UExampleButton* Button = NewObject<UExampleButton>();
	int32 Depth = 1;
	// There is no return value to carry the result, so the new value has to come back through the
	// reference: the native body turns 1 into 2.
	IExampleClickable::Execute_OnHover(Button, Depth);
	EXPECT_EQ(Depth, 2);
	UClass* Script = UE::CoreUObject::CreateScriptClass(UExampleButton::StaticClass(), TEXT("ExampleButton_Hover_C"));
	// Both bodies work on the same block, so the multiplication acts on what the parent body has
	// already written.
	UE::CoreUObject::OverrideEvent(Script, TEXT("OnHover"), [](UObject* Self, UFunction* F, void* Parms)
	{
		// The parent's native body first, as a script's parent call would, then its own step.
		F->GetSuperFunction()->Invoke(Self, Parms);
		*F->GetParam<int32>(Parms, TEXT("Depth")) *= 10;
	});
	UExampleButton* Scripted = NewObject<UExampleButton>(nullptr, Script);
	IExampleClickable::Execute_OnHover(Scripted, Depth);
	// Depth went in as 2, the native body made it 3, and the script step times 10 gives 30. In the
	// opposite order it would be 21.
	EXPECT_EQ(Depth, 30);
	UExampleWidget* NotClickable = NewObject<UExampleWidget>();
	IExampleClickable::Execute_OnHover(NotClickable, Depth);
	// The dispatcher does nothing for an object without the interface, so the caller's value is
	// unchanged.
	EXPECT_EQ(Depth, 30);
}

#include "UObject/NoExportTypes.h"

namespace
{
class UExampleDefaults : public UBlueprintFunctionLibrary
{
	UCLASS_BODY(UExampleDefaults, UBlueprintFunctionLibrary, CoreUObjectTests)
public:
	// What follows the equals sign is the default in text form. The cases cover spaces around the
	// sign, a value with commas and equals signs of its own, a string with a space, and the
	// parameters Target and Corner, which have none.
	UFUNCTION(Fade, FUNC_Static | FUNC_BlueprintCallable, "Target", "Duration=0.5", "Delay = 0", "Times=-1", "bLoop=true",
		"Shape=Square", "Tint=(R=1,G=0.5,B=0,A=1)", "Tag=Fading", "Note=two words", "Source=None", "Corner")
	static void Fade(UObject* Target, float Duration, float Delay, int32 Times, bool bLoop, EExampleShape Shape,
		const FLinearColor& Tint, FName Tag, const FString& Note, UObject* Source, FVector2D Corner)
	{
		(void)Target, (void)Duration, (void)Delay, (void)Times, (void)bLoop, (void)Shape, (void)Tint, (void)Tag, (void)Note, (void)Source, (void)Corner;
	}
};

// Never used outside the death test: the first use of a class registers all its functions.
class UExampleMisspeltDefault : public UObject
{
	UCLASS_BODY(UExampleMisspeltDefault, UObject, CoreUObjectTests)
public:
	// EExampleShape has no entry of this name, so the text cannot be read as a value of the
	// parameter.
	UFUNCTION(Misspelt, FUNC_BlueprintCallable, "Shape=Hexagon")
	void Misspelt(EExampleShape Shape) { (void)Shape; }
};

class UExampleUnfinishedDefault : public UObject
{
	UCLASS_BODY(UExampleUnfinishedDefault, UObject, CoreUObjectTests)
public:
	// The number reads well but leaves text behind it, while Tint shows that a parameter without a
	// default is no error.
	UFUNCTION(Unfinished, FUNC_BlueprintCallable, "Tint", "Times=3 apples")
	void Unfinished(FLinearColor Tint, int32 Times) { (void)Tint, (void)Times; }
};
}

TEST(ReflectionTests, ParameterDefaultsAreTheFunctionsNotesAndReadAsValuesOfTheirTypes)
{
	UFunction* Fade = UExampleDefaults::StaticClass()->FindFunctionByName(TEXT("Fade"));
	ASSERT_NE(Fade, nullptr);
	TArray<FString> Params;
	for (TFieldIterator<FProperty> It(Fade); It; ++It) Params.Add(It->GetName());
	EXPECT_EQ(Params, (TArray<FString>{TEXT("Target"), TEXT("Duration"), TEXT("Delay"), TEXT("Times"), TEXT("bLoop"), TEXT("Shape"),
						  TEXT("Tint"), TEXT("Tag"), TEXT("Note"), TEXT("Source"), TEXT("Corner")}))
		<< "the default is not part of the name";
	// The key is CPP_Default_ followed by the parameter's name. The expected text is without outer
	// spaces: "Delay = 0" is stored as "0".
	const struct
	{
		const TCHAR* Key;
		const TCHAR* Text;
	} Cases[] = {
		{TEXT("CPP_Default_Duration"), TEXT("0.5")},
		{TEXT("CPP_Default_Delay"), TEXT("0")},
		{TEXT("CPP_Default_Times"), TEXT("-1")},
		{TEXT("CPP_Default_bLoop"), TEXT("true")},
		{TEXT("CPP_Default_Shape"), TEXT("Square")},
		{TEXT("CPP_Default_Tint"), TEXT("(R=1,G=0.5,B=0,A=1)")},
		{TEXT("CPP_Default_Tag"), TEXT("Fading")},
		{TEXT("CPP_Default_Note"), TEXT("two words")},
		{TEXT("CPP_Default_Source"), TEXT("None")},
	};
	for (const auto& Case : Cases)
	{
		const FString* Text = Fade->FindMetaData(Case.Key);
		// Stops here if the note is missing, because the next line follows the pointer.
		ASSERT_NE(Text, nullptr) << TCHAR_TO_UTF8(Case.Key);
		EXPECT_EQ(*Text, FString(Case.Text)) << TCHAR_TO_UTF8(Case.Key);
	}
	for (const TCHAR* Absent : {TEXT("CPP_Default_Target"), TEXT("CPP_Default_Corner")})
	{
		// No default means no entry at all, which is how it differs from a default that is an
		// empty text.
		EXPECT_FALSE(Fade->HasMetaData(Absent)) << TCHAR_TO_UTF8(Absent);
		EXPECT_TRUE(Fade->GetMetaData(Absent).IsEmpty());
	}

	// What a caller filling in the parameters it was not given gets from the note.
	FLinearColor Tint;
	FProperty* TintParam = Fade->FindPropertyByName(TEXT("Tint"));
	ASSERT_NE(TintParam, nullptr);
	// The parameter's own property reads the text, so the stored form must be one that its type
	// can import.
	ASSERT_NE(TintParam->ImportText_Direct(*Fade->GetMetaData(TEXT("CPP_Default_Tint")), &Tint, nullptr, PPF_None), nullptr);
	EXPECT_EQ(Tint, FLinearColor(1.f, 0.5f, 0.f, 1.f));
}

TEST(ReflectionTestsDeathTest, ADefaultThatIsNotAValueOfItsTypeStopsTheProgramWhereItIsRegistered)
{
	// In this style the child process starts the test program afresh, so the class is registered
	// for the first time inside the child and the failure ends the child alone.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The program is expected to stop while StaticClass registers the functions, with a message
	// naming the value, the function and the parameter.
	EXPECT_DEATH(UExampleMisspeltDefault::StaticClass()->FindFunctionByName(TEXT("Misspelt")),
		"the default \"Hexagon\" of Misspelt's parameter Shape is not a value of its type");
	// Import accepts the 3 and stops before " apples", so registration must also check that
	// nothing is left over.
	EXPECT_DEATH(UExampleUnfinishedDefault::StaticClass()->FindFunctionByName(TEXT("Unfinished")),
		"the default \"3 apples\" of Unfinished's parameter Times is not a value of its type")
		<< "text left over after the value";
}
