// What a script or a data-driven binding sees of widgets, behaviours and visuals: functions found
// by name with their parameter names and marks, a few of them called through ProcessEvent, and
// the property flags that decide what scripts and editors may read, write, save and copy.
#include "Animation/VessaWidgetAnimationComponent.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaWidget.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "ScriptSurfaceTest.h"
#include "Event/VessaBaseEventData.h"
#include "Event/VessaBaseRaycaster.h"
#include "Event/VessaGestureEventData.h"
#include "Event/VessaKeyEventData.h"
#include "Event/VessaPointerEventData.h"
#include "Assets/VessaUISpriteRenderInterface.h"
#include "GameFramework/PlayerController.h"
#include "Shapes/VessaShapeBlendGroup.h"
#include "UObject/UnrealType.h"
#include "Visuals/VessaRingSectorRaycast.h"
#include "Visuals/VessaText.h"
#include "Visuals/VessaUIGeometryHelper.h"
#include "Visuals/VessaVisualBatchMesh.h"
#include "VessaWidgetTestTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using VessaWidgetTests::MakeWidget;

using ScriptSurface::ScriptReadOnly;

// Pins the reflected interface by name, because scripts and bindings find functions at run time
// and a renamed parameter or a changed mark would not stop the native code from compiling.
TEST(VessaGUIScriptSurface, FunctionsAreFoundByNameWithTheirParametersAndMarks)
{
	const EFunctionFlags Callable = FUNC_BlueprintCallable;
	const EFunctionFlags Getter = FUNC_BlueprintCallable | FUNC_Const;
	const EFunctionFlags PureGetter = ScriptSurface::PureQuery;
	// Parameter names are part of what scripts see, so they are spelled out in order. The tweens
	// that run to a value and those that run from one differ only in the first name.
	const std::vector<std::string> Tween = {"endValue", "duration", "delay", "ease"};
	const std::vector<std::string> TweenFrom = {"startValue", "duration", "delay", "ease"};
	UClass* Widget = UVessaWidget::StaticClass();
	UClass* Behaviour = UVessaUIBehaviour::StaticClass();
	UClass* SubObject = UVessaWidgetSubObjectBehaviour::StaticClass();
	UClass* Visual = UVessaVisual::StaticClass();
	UClass* Helper = UVessaUIGeometryHelper::StaticClass();
	// A row gives the class, the function, its parameter names in order, the marks it must carry
	// and the marks it must not carry. SetTabIndex, for example, has to be callable and must not
	// be const.
	const ScriptSurface::FFunctionCase Cases[] = {
		// The widget's enabled switch, owner, focus, navigation, cursor, tool tip and accessibility.
		{Widget, "SetIsEnabled", {"bInIsEnabled"}, Callable, FUNC_BlueprintPure},
		{Widget, "GetOwningPlayer", {}, Getter, FUNC_None},
		{Widget, "GetIsFocusable", {}, Getter, FUNC_None},
		{Widget, "GetIsTabStop", {}, Getter, FUNC_None},
		{Widget, "SetIsTabStop", {"Value"}, Callable, FUNC_Const},
		{Widget, "GetTabIndex", {}, Getter, FUNC_None},
		{Widget, "SetTabIndex", {"Value"}, Callable, FUNC_Const},
		{Widget, "SetTabNavigation", {"Value"}, Callable, FUNC_Const},
		{Widget, "GetNavigationBoundaryRule", {}, Getter, FUNC_None},
		{Widget, "SetRestrictNavigationArea", {"Value"}, Callable, FUNC_Const},
		{Widget, "GetCursor", {}, Getter, FUNC_None},
		{Widget, "SetCursor", {"Value"}, Callable, FUNC_Const},
		{Widget, "ResetCursor", {}, Callable, FUNC_Const},
		{Widget, "SetToolTipText", {"Value"}, Callable, FUNC_Const},
		{Widget, "GetToolTipWidgetClass", {}, Getter, FUNC_None},
		{Widget, "SetAccessibleBehavior", {"Value"}, Callable, FUNC_Const},
		{Widget, "GetAccessibleText", {}, Getter, FUNC_None},
		{Widget, "SetAccessibleSummaryText", {"Value"}, Callable, FUNC_Const},
		// Components, the canvas's scene component and the rectangle.
		{Widget, "AddComponent", {"ComponentClass"}, Callable, FUNC_Const},
		{Widget, "GetComponent", {"ComponentClass"}, Getter, FUNC_None},
		{Widget, "GetAttachedRootSceneComponent", {}, Getter, FUNC_None},
		{Widget, "GetChildByIndex", {"index"}, Callable, FUNC_None},
		{Widget, "SetSizeForLayoutAnimation", {"Position"}, Callable, FUNC_None},
		// Behaviours and sub-objects.
		{Behaviour, "GetWidget", {}, Getter, FUNC_None},
		{Behaviour, "GetAnimationPlayer", {}, Callable, FUNC_None},
		{Behaviour, "GetPathDisplayName", {}, Getter, FUNC_None},
		{Behaviour, "SetCanExecuteTick", {"Value"}, Callable, FUNC_None},
		{Behaviour, "DestroyComponent", {}, Callable, FUNC_None},
		{SubObject, "GetWidget", {}, Getter, FUNC_None},
		{SubObject, "GetPathDisplayName", {"StopOuter"}, Getter, FUNC_None},
		// The visual: pure getters, setters, the hit test and the tweens.
		{Visual, "GetVisualType", {}, PureGetter, FUNC_None},
		{Visual, "GetColor", {}, PureGetter, FUNC_None},
		{Visual, "GetAlpha", {}, PureGetter, FUNC_None},
		{Visual, "GetFinalColor", {}, PureGetter, FUNC_None},
		{Visual, "GetFinalAlpha01", {}, PureGetter, FUNC_None},
		{Visual, "GetRaycastTarget", {}, PureGetter, FUNC_None},
		{Visual, "GetRaycastType", {}, PureGetter, FUNC_None},
		{Visual, "GetColorMultiplier", {}, PureGetter, FUNC_None},
		{Visual, "SetColorMultiplier", {"Value"}, Callable, FUNC_BlueprintPure},
		{Visual, "GetCustomRaycastObject", {}, PureGetter, FUNC_None},
		{Visual, "SetCustomRaycastObject", {"Value"}, Callable, FUNC_BlueprintPure},
		{Visual, "LineTraceUI", {"OutHit", "Start", "End"}, Callable, FUNC_BlueprintPure},
		{Visual, "AlphaTo", Tween, Callable, FUNC_BlueprintPure},
		{Visual, "AlphaFrom", TweenFrom, Callable, FUNC_BlueprintPure},
		{Visual, "ColorTo", Tween, Callable, FUNC_BlueprintPure},
		{Visual, "ColorFrom", TweenFrom, Callable, FUNC_BlueprintPure},
		// The batch mesh's full mark takes no flags; the geometry helper's mesh functions.
		{UVessaVisualBatchMesh::StaticClass(), "MarkVerticesDirty", {}, Callable, FUNC_Const},
		{Helper, "AddVertexTriangleStream", {"InVertexTriangleStream"}, Callable, FUNC_None},
		{Helper, "SetMesh", {"InVertices", "InIndices"}, Callable, FUNC_None},
		{Helper, "GetVertexTriangleStream", {"OutVertexTriangleStream"}, Callable, FUNC_None},
		{UVessaRingSectorRaycast::StaticClass(), "AngleOfLocalPoint", {"InLocalPoint"}, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, FUNC_None},
		{UVessaRingSectorRaycast::StaticClass(), "IsAngleInSweep", {"InAngle", "InStartAngle", "InSweepAngle"},
			FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, FUNC_None},
		// The text's tag, hyperlink and character queries.
		{UVessaText::StaticClass(), "GetRichTextCustomTagArray", {}, Callable, FUNC_None},
		{UVessaText::StaticClass(), "GetRichTextImageTagArray", {}, Callable, FUNC_None},
		{UVessaText::StaticClass(), "GetHyperlinks", {}, Callable, FUNC_None},
		{UVessaText::StaticClass(), "GetCharPropertyArray", {}, Callable, FUNC_None},
		// Scripts implement the sprite render interface; they may ask it for the sprite only.
		{UVessaUISpriteRenderInterface::StaticClass(), "SpriteRenderGetSprite", {}, FUNC_Event | FUNC_BlueprintEvent | Getter, FUNC_None},
		{UVessaUISpriteRenderInterface::StaticClass(), "ApplyAtlasTextureChange", {}, FUNC_Event | FUNC_BlueprintEvent, FUNC_BlueprintCallable},
	};
	// Without regard to case: a name keeps the spelling it was first registered with, and the
	// geometry helper's "position" may come before the widget's "Position" in this program.
	ScriptSurface::ExpectFunctions(Cases, ScriptSurface::ENameSpelling::AnyCase);

	// The helper is reached through exactly its nine functions and has no reflected properties.
	EXPECT_EQ(Helper->GetOwnFunctions().Num(), 9);
	int32 HelperProperties = 0;
	// The iterator also walks properties of the parent classes, so the owner is compared to count
	// only those the helper declares itself.
	for (TFieldIterator<FProperty> It(Helper); It; ++It)
		if (It->GetOwnerStruct() == Helper) ++HelperProperties;
	EXPECT_EQ(HelperProperties, 0) << "the helper keeps its geometry natively";
}

namespace
{
// Gives each test a fresh game instance and a running game world, for calls that need a player, a
// canvas or a ticking tween.
class VessaGUIScriptSurfaceInWorld : public testing::Test
{
protected:
	void SetUp() override
	{
		GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
		// Nothing else is sure to refer to the instance, so it is rooted to keep the garbage
		// collector from taking it during a test. The world is rooted for the same reason.
		GameInstance->AddToRoot();
		GameInstance->Init();
		// The false keeps the engine from being told of this world, and the teardown passes false
		// to match. The fixture alone owns it and has to destroy it.
		World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
		World->AddToRoot();
		// The instance has to know its world, and the world its instance, before play begins.
		GameInstance->SetWorld(World);
		World->BeginPlay();
	}
	// Takes things down in the reverse order: the world goes while its game instance is still
	// alive, and then the instance shuts down.
	void TearDown() override
	{
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
		// Runs after both roots are gone, so the objects of this test can be freed now and do not
		// linger into the next one.
		CollectGarbage();
	}
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
};
}

TEST_F(VessaGUIScriptSurfaceInWorld, WidgetCallsByNameActAsTheirNativeForms)
{
	// The only player controller this test spawns, so it is the one GetOwningPlayer has to return
	// for a widget of this world.
	APlayerController* Player = World->SpawnActor<APlayerController>();
	UVessaWidget* Parent = MakeWidget(World, TEXT("Parent"));
	UVessaWidget* Child = MakeWidget(World, TEXT("Child"));
	Parent->AddChild(Child);
	VessaWidgetTests::StartTree(Parent);

	// ProcessEvent reads its arguments from raw memory laid out as the function's parameters. A
	// block like this must therefore have the same types in the same order, with the return value
	// last.
	struct FEnabledParms
	{
		bool bInIsEnabled = true;
	};
	FEnabledParms Off{false};
	Parent->ProcessEvent(ScriptSurface::Find(UVessaWidget::StaticClass(), TEXT("SetIsEnabled")), &Off);
	EXPECT_FALSE(Parent->GetIsEnabled());
	EXPECT_FALSE(Child->GetIsEnabledInHierarchy()) << "the call took the native path, which updates the subtree";

	struct FOwnerParms
	{
		// Starts as null, so the comparison with the player can only hold if the call wrote the
		// result.
		APlayerController* ReturnValue = nullptr;
	};
	FOwnerParms Owner;
	Child->ProcessEvent(ScriptSurface::Find(UVessaWidget::StaticClass(), TEXT("GetOwningPlayer")), &Owner);
	EXPECT_EQ(Owner.ReturnValue, Player);

	struct FTabParms
	{
		int32 Value = 0;
	};
	// 7 differs from the 0 the reading block starts with, so the value must have gone through the
	// widget and back.
	FTabParms Tab{7};
	Child->ProcessEvent(ScriptSurface::Find(UVessaWidget::StaticClass(), TEXT("SetTabIndex")), &Tab);
	struct FReadTab
	{
		int32 ReturnValue = 0;
	} TabRead;
	Child->ProcessEvent(ScriptSurface::Find(UVessaWidget::StaticClass(), TEXT("GetTabIndex")), &TabRead);
	EXPECT_EQ(TabRead.ReturnValue, 7);

	struct FComponentParms
	{
		// Typed as a subclass of the behaviour class here, while the block for GetComponent below
		// holds a plain class pointer, each after its own function's parameter.
		TSubclassOf<UVessaUIBehaviour> ComponentClass;
		UVessaUIBehaviour* ReturnValue = nullptr;
	};
	FComponentParms Add{UTestBehaviour::StaticClass(), nullptr};
	Child->ProcessEvent(ScriptSurface::Find(UVessaWidget::StaticClass(), TEXT("AddComponent")), &Add);
	ASSERT_NE(Add.ReturnValue, nullptr);
	struct FGetComponentParms
	{
		UClass* ComponentClass = nullptr;
		UVessaUIBehaviour* ReturnValue = nullptr;
	};
	// Asks for the base class although a UTestBehaviour was added, so the lookup has to accept a
	// derived component and return that same object.
	FGetComponentParms Get{UVessaUIBehaviour::StaticClass(), nullptr};
	Child->ProcessEvent(ScriptSurface::Find(UVessaWidget::StaticClass(), TEXT("GetComponent")), &Get);
	EXPECT_EQ(Get.ReturnValue, Add.ReturnValue);

	struct FWidgetParms
	{
		UVessaWidget* ReturnValue = nullptr;
	};
	FWidgetParms OwnerWidget;
	Add.ReturnValue->ProcessEvent(ScriptSurface::Find(UVessaUIBehaviour::StaticClass(), TEXT("GetWidget")), &OwnerWidget);
	EXPECT_EQ(OwnerWidget.ReturnValue, Child);
	// The function has neither parameters nor a return value, so there is no block to pass.
	Add.ReturnValue->ProcessEvent(ScriptSurface::Find(UVessaUIBehaviour::StaticClass(), TEXT("DestroyComponent")), nullptr);
	// Looked up on the widget rather than on the behaviour, which shows that the widget has let go
	// of the component as well.
	EXPECT_EQ(Child->GetComponent(UTestBehaviour::StaticClass()), nullptr);
}

TEST_F(VessaGUIScriptSurfaceInWorld, VisualCallsByNameActAsTheirNativeForms)
{
	UVessaWidget* Root = MakeWidget(World, TEXT("Root"));
	Root->AddCanvasComponent();
	UVessaWidget* Widget = MakeWidget(World, TEXT("Painted"));
	Root->AddChild(Widget);
	// The size matters for the hit test below: 100 by 100 around the centre reaches 50 to each
	// side.
	Widget->SetWidth(100.0f);
	Widget->SetHeight(100.0f);
	UTestQuadVisual* Visual = static_cast<UTestQuadVisual*>(Widget->CreateNewVisual(UTestQuadVisual::StaticClass()));
	VessaWidgetTests::StartTree(Root);
	UClass* VisualClass = UVessaVisual::StaticClass();

	struct FMultiplierParms
	{
		FLinearColor Value;
	};
	// A half is exact in binary floating point, so the value read back can be compared without a
	// tolerance.
	FMultiplierParms Half{FLinearColor(0.5f, 0.5f, 0.5f, 1.0f)};
	Visual->ProcessEvent(ScriptSurface::Find(VisualClass, TEXT("SetColorMultiplier")), &Half);
	struct FReadMultiplier
	{
		FLinearColor ReturnValue;
	} Multiplier;
	Visual->ProcessEvent(ScriptSurface::Find(VisualClass, TEXT("GetColorMultiplier")), &Multiplier);
	EXPECT_EQ(Multiplier.ReturnValue, FLinearColor(0.5f, 0.5f, 0.5f, 1.0f));

	// The hit test a script runs is the visual's own: a ray through the rectangle hits it.
	struct FTraceParms
	{
		FVessaUIHitResult OutHit;
		FVector Start;
		FVector End;
		bool ReturnValue = false;
	};
	// The ray runs along X and crosses the plane of the rectangle at Y = 20, inside the 50 the
	// rectangle reaches from its centre. The hit must report that same Y.
	FTraceParms Through{FVessaUIHitResult(), FVector(10.0, 20.0, 0.0), FVector(-10.0, 20.0, 0.0), false};
	Visual->ProcessEvent(ScriptSurface::Find(VisualClass, TEXT("LineTraceUI")), &Through);
	EXPECT_TRUE(Through.ReturnValue);
	EXPECT_NEAR(Through.OutHit.Location.Y, 20.0, 1e-3);
	// Y = 80 lies outside the rectangle. The return value starts as true, so a call that wrote
	// nothing would fail the check.
	FTraceParms Beside{FVessaUIHitResult(), FVector(10.0, 80.0, 0.0), FVector(-10.0, 80.0, 0.0), true};
	Visual->ProcessEvent(ScriptSurface::Find(VisualClass, TEXT("LineTraceUI")), &Beside);
	EXPECT_FALSE(Beside.ReturnValue);

	// A tween started by name claims the alpha as the native call does; the native call may leave
	// out the delay and the ease.
	struct FTweenParms
	{
		float endValue = 0.0f;
		float duration = 0.0f;
		float delay = 0.0f;
		EVessaTweenEase ease = EVessaTweenEase::Linear;
		UVessaTweener* ReturnValue = nullptr;
	};
	// Fades to 0.25 over 1 second after waiting 0.5. The delay is not the default, so finding it
	// on the tweener proves that the argument arrived in its place.
	FTweenParms Fade{0.25f, 1.0f, 0.5f, EVessaTweenEase::Linear, nullptr};
	Visual->ProcessEvent(ScriptSurface::Find(VisualClass, TEXT("AlphaTo")), &Fade);
	ASSERT_NE(Fade.ReturnValue, nullptr);
	// The key is what marks the tween as the one that drives the alpha, so a call by name must set
	// it just as the native one does.
	EXPECT_EQ(Fade.ReturnValue->replaceKey, UVessaVisual::AlphaTweenKey);
	EXPECT_FLOAT_EQ(Fade.ReturnValue->delay, 0.5f);
	// Delay and ease are left to the C++ defaults here, which the checks below expect to be 0 and
	// OutCubic.
	UVessaTweener* Plain = Visual->AlphaTo(0.5f, 1.0f);
	ASSERT_NE(Plain, nullptr);
	EXPECT_FLOAT_EQ(Plain->delay, 0.0f);
	EXPECT_EQ(Plain->easeType, EVessaTweenEase::OutCubic);

	// The script's MarkVerticesDirty is the full mark: no parameters, every stream dirty.
	Visual->UpdateGeometry();
	// The geometry update has to clear the three stream bits first. If one were still set, the
	// check after the call could pass without the call doing anything.
	ASSERT_EQ(Visual->GetVertexDirtyFlags() & 0x07, 0);
	UFunction* Mark = ScriptSurface::Find(UVessaVisualBatchMesh::StaticClass(), TEXT("MarkVerticesDirty"));
	ASSERT_NE(Mark, nullptr);
	EXPECT_EQ(Mark->NumParms, 0);
	Visual->ProcessEvent(Mark, nullptr);
	// 0x07 is all three low bits together, so marking only some of the streams would not be
	// enough.
	EXPECT_EQ(Visual->GetVertexDirtyFlags() & 0x07, 0x07);
	EXPECT_TRUE(Visual->GetRenderDirtyFlags() & UVessaVisual::RenderDirtyColor);
}

TEST(VessaGUIScriptSurface, GeometryHelperMeshCallsByNameRoundTrip)
{
	FVessaUIGeometry Geometry;
	UVessaUIGeometryHelper* Helper = NewObject<UVessaUIGeometryHelper>();
	// The helper works on the geometry it is bound to, a local of this test, so the checks can
	// read the results from it directly without going through the helper.
	Helper->BindGeometry(&Geometry);

	FVessaUIGeometryVertex A, B, C;
	A.position = FVector(0.0, 0.0, 0.0);
	B.position = FVector(0.0, 10.0, 0.0);
	C.position = FVector(0.0, 0.0, 10.0);
	// Only this vertex gets a second texture coordinate, which makes it recognisable in the stream
	// below.
	C.uv1 = FVector2D(0.25, 0.75);
	struct FSetMeshParms
	{
		TArray<FVessaUIGeometryVertex> InVertices;
		TArray<int32> InIndices;
	};
	// Two triangles over the same three vertices, the second in reverse order. Six indices against
	// three vertices keep the two counts from being confused.
	FSetMeshParms Mesh{{A, B, C}, {0, 1, 2, 2, 1, 0}};
	Helper->ProcessEvent(ScriptSurface::Find(UVessaUIGeometryHelper::StaticClass(), TEXT("SetMesh")), &Mesh);
	EXPECT_EQ(Geometry.LocalVertices.Num(), 3);
	EXPECT_EQ(Geometry.Indices.Num(), 6);

	struct FStreamParms
	{
		TArray<FVessaUIGeometryVertex> OutVertexTriangleStream;
	};
	FStreamParms Stream;
	Helper->ProcessEvent(ScriptSurface::Find(UVessaUIGeometryHelper::StaticClass(), TEXT("GetVertexTriangleStream")), &Stream);
	// The stream holds one vertex for each index, so shared vertices are repeated. Entry 1 comes
	// from index 1 and is B; entry 3 comes from index 2 and is C, with its second coordinate.
	ASSERT_EQ(Stream.OutVertexTriangleStream.Num(), 6);
	EXPECT_EQ(Stream.OutVertexTriangleStream[1].position, B.position);
	EXPECT_EQ(Stream.OutVertexTriangleStream[3].uv1, FVector2D(0.25, 0.75));

	struct FAddStreamParms
	{
		TArray<FVessaUIGeometryVertex> InVertexTriangleStream;
	};
	FAddStreamParms More{{A, B, C}};
	Helper->ProcessEvent(ScriptSurface::Find(UVessaUIGeometryHelper::StaticClass(), TEXT("AddVertexTriangleStream")), &More);
	// A stream brings its own vertices and is not merged with equal ones already there: 3 + 3
	// vertices make 6, and 6 + 3 indices make 9.
	EXPECT_EQ(Geometry.LocalVertices.Num(), 6);
	EXPECT_EQ(Geometry.Indices.Num(), 9);
}

TEST(VessaGUIScriptSurface, PropertiesCarryTheirFlagsAndTypes)
{
	// The cached animation player is typed as the animation component and never saved.
	const FObjectPropertyBase* Player = CastField<FObjectPropertyBase>(UVessaUIBehaviour::StaticClass()->FindPropertyByName(FName(TEXT("AnimationPlayer"))));
	ASSERT_NE(Player, nullptr);
	// The property's class is compared, not the class of a value, so no behaviour has to be
	// created.
	EXPECT_EQ(Player->PropertyClass, UVessaWidgetAnimationComponent::StaticClass());

	// Held as UStruct because the table mixes classes with the plain vertex struct, and both are
	// searched for fields in the same way.
	UStruct* Widget = UVessaWidget::StaticClass();
	UStruct* Vertex = FVessaUIGeometryVertex::StaticStruct();
	// A row gives the owner, the field, the flags it must have and the flags it must not have.
	// CPF_Transient in the last column means the field has to be saved; in the third it means the
	// field must not be.
	const ScriptSurface::FFieldCase Cases[] = {
		{UVessaUIBehaviour::StaticClass(), TEXT("AnimationPlayer"), CPF_Transient, CPF_Edit},
		{UVessaUIBehaviour::StaticClass(), TEXT("CacheWidget"), CPF_Transient, CPF_Edit},
		{Widget, TEXT("Parent"), CPF_Transient | CPF_DuplicateTransient, CPF_Edit},
		{Widget, TEXT("RelativeRotationEuler"), CPF_Transient | CPF_Edit, CPF_None},
		{Widget, TEXT("AnimatableWidth"), CPF_Transient, CPF_None},
		{Widget, TEXT("Shown"), CPF_Transient, CPF_None},
		{Widget, TEXT("FlattenHierarchyIndex"), CPF_Transient | CPF_EditConst, CPF_None},
		{Widget, TEXT("DisplayName"), CPF_Edit | CPF_EditConst, CPF_Transient},
		{Widget, TEXT("Components"), CPF_Instanced, CPF_Transient},
		{Widget, TEXT("Visual"), CPF_Instanced, CPF_Transient},
		{UVessaVisual::StaticClass(), TEXT("CustomRaycastObject"), CPF_Edit | CPF_Instanced, CPF_Transient},
		{UVessaVisualBatchMesh::StaticClass(), TEXT("MaterialOverride"), CPF_Transient, CPF_None},
		{UVessaVisualBatchMesh::StaticClass(), TEXT("GeometryHelper"), CPF_Transient, CPF_None},
		{Vertex, TEXT("position"), CPF_Edit, CPF_AdvancedDisplay},
		{Vertex, TEXT("color"), CPF_Edit, CPF_AdvancedDisplay},
		{Vertex, TEXT("uv0"), CPF_Edit, CPF_AdvancedDisplay},
		{Vertex, TEXT("uv1"), CPF_Edit | CPF_AdvancedDisplay, CPF_None},
		{Vertex, TEXT("uv2"), CPF_Edit | CPF_AdvancedDisplay, CPF_None},
		{Vertex, TEXT("uv3"), CPF_Edit | CPF_AdvancedDisplay, CPF_None},
		{Vertex, TEXT("normal"), CPF_Edit | CPF_AdvancedDisplay, CPF_None},
		{Vertex, TEXT("tangent"), CPF_Edit | CPF_AdvancedDisplay, CPF_None},
		{UVessaShapeBlendGroup::StaticClass(), TEXT("Smoothness"), CPF_Edit | CPF_Protected, CPF_None},
		{UVessaShapeBlendGroup::StaticClass(), TEXT("bBlendEnabled"), CPF_Edit | CPF_Protected, CPF_None},
		{UVessaText::StaticClass(), TEXT("FillProgress"), CPF_Transient, CPF_Edit},
		{UVessaText::StaticClass(), TEXT("OnHyperlinkClickedBP"), CPF_BlueprintAssignable, CPF_None},
		// Scripts change these four fields of the event data; every other field they only read.
		{UVessaBaseEventData::StaticClass(), TEXT("SelectedComponent"), CPF_BlueprintVisible, CPF_BlueprintReadOnly},
		{UVessaBaseEventData::StaticClass(), TEXT("EventType"), CPF_BlueprintVisible, CPF_BlueprintReadOnly},
		{UVessaPointerEventData::StaticClass(), TEXT("DragOperation"), CPF_BlueprintVisible, CPF_BlueprintReadOnly},
		{UVessaKeyEventData::StaticClass(), TEXT("bHandled"), CPF_BlueprintVisible, CPF_BlueprintReadOnly},
	};
	ScriptSurface::ExpectFields(Cases);

	const TArray<FName> Writable = {FName(TEXT("SelectedComponent")), FName(TEXT("EventType")), FName(TEXT("DragOperation")), FName(TEXT("bHandled"))};
	// The iterator includes inherited fields, so the fields of the common base are checked again
	// through each of these classes.
	for (UClass* Class : {UVessaPointerEventData::StaticClass(), UVessaKeyEventData::StaticClass(), UVessaGestureEventData::StaticClass()})
	{
		int32 Fields = 0;
		// Counting in the loop header also counts the writable fields that the body skips with
		// continue.
		for (TFieldIterator<FProperty> It(Class); It; ++It, ++Fields)
		{
			if (Writable.Contains(It->GetFName())) continue;
			SCOPED_TRACE(Class->GetName().ToUTF8() + "." + It->GetName().ToUTF8());
			EXPECT_TRUE(It->HasAllPropertyFlags(ScriptReadOnly));
		}
		// Without fields the loop above would check nothing and still pass, so a minimum count is
		// required.
		EXPECT_GT(Fields, 2) << Class->GetName().ToUTF8();
	}

	// The atlas settings are edited field by field in the project settings.
	for (TFieldIterator<FProperty> It(FVessaUIAtlasSettings::StaticStruct()); It; ++It)
	{
		SCOPED_TRACE(It->GetName().ToUTF8());
		EXPECT_TRUE(It->HasAnyPropertyFlags(CPF_Edit));
	}

	// The tag records the text hands to scripts are reflected with their fields.
	EXPECT_NE(FVessaUIText_RichTextCustomTag::StaticStruct()->FindPropertyByName(FName(TEXT("bHyperlink"))), nullptr);
	EXPECT_NE(FVessaUIText_RichTextImageTag::StaticStruct()->FindPropertyByName(FName(TEXT("TintColor"))), nullptr);
}

// First checks that each default is stored as text beside its function, then builds a call from
// those texts as a binding would and watches the tween it starts.
TEST_F(VessaGUIScriptSurfaceInWorld, VisualTweenDefaultsAreNotesAScriptCallCanFillItsParametersFrom)
{
	// A script that leaves out the delay of a visual's tween gets one that starts at once.
	UClass* VisualClass = UVessaVisual::StaticClass();
	const struct
	{
		UClass* Class;
		const TCHAR* Function;
		const TCHAR* Param;
		const TCHAR* Text;
	} Defaults[] = {
		{VisualClass, TEXT("AlphaTo"), TEXT("delay"), TEXT("0.000000")},
		{VisualClass, TEXT("AlphaFrom"), TEXT("delay"), TEXT("0.000000")},
		{VisualClass, TEXT("ColorTo"), TEXT("delay"), TEXT("0.000000")},
		{VisualClass, TEXT("ColorFrom"), TEXT("delay"), TEXT("0.000000")},
	};
	for (const auto& Case : Defaults)
	{
		// Names the case in failure messages, for example "AlphaTo.delay".
		const std::string Where = std::string(TCHAR_TO_UTF8(Case.Function)) + "." + TCHAR_TO_UTF8(Case.Param);
		UFunction* Function = ScriptSurface::Find(Case.Class, Case.Function);
		ASSERT_NE(Function, nullptr) << Where;
		// A note for a parameter that does not exist could never be applied, so the parameter
		// itself is looked up first.
		ASSERT_NE(Function->FindPropertyByName(FName(Case.Param)), nullptr) << Where;
		// The default of a parameter is kept in the function's metadata under the prefix and the
		// parameter's name, so the key for delay is CPP_Default_delay.
		const FString* Text = Function->FindMetaData(FName(FString(TEXT("CPP_Default_")) + Case.Param));
		ASSERT_NE(Text, nullptr) << Where << " has no default";
		// Compares the text as stored, so "0.0" would fail although it reads as the same number.
		EXPECT_EQ(std::string(TCHAR_TO_UTF8(**Text)), std::string(TCHAR_TO_UTF8(Case.Text))) << Where;
	}

	UVessaWidget* Root = MakeWidget(World, TEXT("Root"));
	Root->AddCanvasComponent();
	UVessaWidget* Widget = MakeWidget(World, TEXT("Fading"));
	Root->AddChild(Widget);
	UTestQuadVisual* Visual = static_cast<UTestQuadVisual*>(Widget->CreateNewVisual(UTestQuadVisual::StaticClass()));
	VessaWidgetTests::StartTree(Root);
	// A known start for the fade, since the expected alpha at the end is worked out from 1 down to
	// 0.
	Visual->SetAlpha(1.0f);

	// The block a binding builds: what the caller gives, and every other parameter from its note.
	UFunction* AlphaTo = ScriptSurface::Find(VisualClass, TEXT("AlphaTo"));
	ASSERT_NE(AlphaTo, nullptr);
	// Stands in for a parameter struct whose layout is known only through reflection. The
	// alignment of 16 covers the plain numbers, enum and pointer it holds.
	alignas(16) uint8 Block[128] = {};
	// Has to come before the first write: a function whose parameters outgrew the buffer would
	// otherwise be written past its end.
	ASSERT_LE(AlphaTo->ParmsSize, sizeof(Block));
	// Constructs every parameter, the return value included, before anything is assigned to it.
	for (TFieldIterator<FProperty> It(AlphaTo); It; ++It) It->InitializeValue_InContainer(Block);
	*AlphaTo->FindPropertyByName(TEXT("endValue"))->ContainerPtrToValuePtr<float>(Block) = 0.0f;
	*AlphaTo->FindPropertyByName(TEXT("duration"))->ContainerPtrToValuePtr<float>(Block) = 1.0f;
	for (TFieldIterator<FProperty> It(AlphaTo); It; ++It)
	{
		const FString* Note = AlphaTo->FindMetaData(FName(FString(TEXT("CPP_Default_")) + It->GetName()));
		// endValue and duration were set above, and a parameter without a note keeps the value it
		// already has.
		if (!Note) continue;
		// ImportText_Direct returns null when the text does not read as the property's type, so a
		// note that is present but malformed fails here.
		EXPECT_NE(It->ImportText_Direct(**Note, It->ContainerPtrToValuePtr(Block), nullptr, PPF_None), nullptr)
			<< TCHAR_TO_UTF8(*It->GetName());
	}
	Visual->ProcessEvent(AlphaTo, Block);
	// The returned pointer is copied out before the next line destroys the values in the block.
	UVessaTweener* Tweener = *AlphaTo->FindPropertyByName(TEXT("ReturnValue"))->ContainerPtrToValuePtr<UVessaTweener*>(Block);
	for (TFieldIterator<FProperty> It(AlphaTo); It; ++It) It->DestroyValue_InContainer(Block);
	ASSERT_NE(Tweener, nullptr);
	EXPECT_FLOAT_EQ(Tweener->delay, 0.0f);

	// Half the duration on the first frame: no delay held it back, and the note's ease shaped it
	// (an out-cubic has covered 7/8 of the way by then).
	World->Tick(LEVELTICK_All, 0.5f);
	// The test ticks the world itself without the engine's main loop, so it also moves the frame
	// counters on. The 32-bit number is taken from the 64-bit counter to keep the two in step.
	++GFrameCounter;
	GFrameNumber = static_cast<uint32>(GFrameCounter);
	// Half of the 1 second has passed, and an out-cubic gives 1 - (1 - 0.5)^3 = 0.875, so alpha
	// has gone from 1 to 0.125. A linear ease would leave 0.5, and a delay of half a second or
	// more would leave 1.
	EXPECT_NEAR(Visual->GetAlpha(), 0.125f, 0.01f);
}

// Parameter defaults are checked against their types when a class is first used; using every
// class here keeps a slip in one no other test touches from reaching the game.
TEST(VessaGUIScriptSurface, EveryClassRegistersWithParameterDefaultsThatReadAsTheirTypes)
{
	// The count guards the test itself: if the module name matched no class, nothing would be
	// registered or checked and the test would otherwise pass.
	EXPECT_GT(ScriptSurface::RegisterEveryClassOf(TEXT("VessaGUI")), 0) << "no class of the module was found";
}
