// What a script sees of the UI particle element and its trigger: functions found by name with
// their parameter names and marks, a few called through ProcessEvent, and the field flags.
#include "ScriptSurfaceTest.h"
#include "UObject/UnrealType.h"
#include "VessaNiagaraSimulationComponent.h"
#include "VessaNiagaraSystem.h"
#include "VessaNiagaraTrigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Scripts bind by these names, so renaming a function or a parameter breaks them without any C++
// compile error; this table is what notices it.
TEST(VessaGUINiagaraScriptSurface, FunctionsAreFoundByNameWithTheirParametersAndMarks)
{
	const EFunctionFlags Call = FUNC_BlueprintCallable;
	// A pure getter is also callable, hence both marks.
	const EFunctionFlags Getter = FUNC_BlueprintCallable | FUNC_BlueprintPure;
	// The last two columns are the marks a function must carry and those it must lack. Plain calls
	// have to lack the pure mark, because a pure node has no execution pin and runs when its
	// result is read, which is wrong for something that changes state.
	const ScriptSurface::FFunctionCase Cases[] = {
		{UVessaNiagaraSystem::StaticClass(), "Activate", {"bReset"}, Call, FUNC_BlueprintPure},
		{UVessaNiagaraSystem::StaticClass(), "Advance", {"InSeconds", "InStep"}, Call, FUNC_BlueprintPure},
		{UVessaNiagaraSystem::StaticClass(), "BurstTo", {"InTarget", "InLocalPosition"}, Call, FUNC_BlueprintPure},
		{UVessaNiagaraSystem::StaticClass(), "SetBlendModeOverride", {"bInOverride", "InBlendMode"}, Call, FUNC_BlueprintPure},
		{UVessaNiagaraSystem::StaticClass(), "SetMaterialMap", {"InMap"}, Call, FUNC_BlueprintPure},
		{UVessaNiagaraSystem::StaticClass(), "SetPointerPositionOverride", {"InLocalPosition", "bInInside"}, Call, FUNC_BlueprintPure},
		{UVessaNiagaraSystem::StaticClass(), "SetVariableVec3", {"InName", "InValue"}, Call, FUNC_BlueprintPure},
		{UVessaNiagaraSystem::StaticClass(), "IsActive", {}, Getter, FUNC_None},
		{UVessaNiagaraSystem::StaticClass(), "IsPaused", {}, Getter, FUNC_None},
		{UVessaNiagaraSystem::StaticClass(), "GetTimeDilation", {}, Getter, FUNC_None},
		{UVessaNiagaraSystem::StaticClass(), "GetSystem", {}, Getter, FUNC_None},
		{UVessaNiagaraSystem::StaticClass(), "GetNiagaraComponent", {}, Getter, FUNC_None},
		{UVessaNiagaraTrigger::StaticClass(), "Fire", {"InAction"}, Call, FUNC_BlueprintPure},
		{UVessaNiagaraTrigger::StaticClass(), "FindSystem", {}, Getter, FUNC_None},
	};
	// FName compares without case and can give back the spelling that was registered first, so the
	// names are matched in any case.
	ScriptSurface::ExpectFunctions(Cases, ScriptSurface::ENameSpelling::AnyCase);
	// The simulation component is the element's own: scripts neither call nor pick it.
	EXPECT_EQ(UVessaNiagaraSimulationComponent::StaticClass()->GetOwnFunctions().Num(), 0);
	EXPECT_TRUE(UVessaNiagaraSimulationComponent::StaticClass()->HasAllClassFlags(CLASS_Transient | CLASS_HideDropDown));
}

// Goes through ProcessEvent rather than direct calls, so the reflected parameter layout is tested
// along with the functions.
TEST(VessaGUINiagaraScriptSurface, SettersAndGettersCalledByNameAgree)
{
	// A bare element without canvas or world is enough, as the functions called here have to work
	// before it is attached.
	UVessaNiagaraSystem* Element = NewObject<UVessaNiagaraSystem>();
	// ProcessEvent takes a raw block laid out like the function's parameters. The setter's
	// argument and the getter's return value are both a single float at offset 0, so one struct
	// serves both.
	struct FDilationParms
	{
		float Value = 0.f;
	};
	UFunction* SetTimeDilation = UVessaNiagaraSystem::StaticClass()->FindFunctionByName(FName(TEXT("SetTimeDilation")));
	UFunction* GetTimeDilation = UVessaNiagaraSystem::StaticClass()->FindFunctionByName(FName(TEXT("GetTimeDilation")));
	// Stops here when a lookup fails, since both pointers are passed on to ProcessEvent below.
	ASSERT_NE(SetTimeDilation, nullptr);
	ASSERT_NE(GetTimeDilation, nullptr);
	FDilationParms Faster{2.5f};
	Element->ProcessEvent(SetTimeDilation, &Faster);
	// Starts at a value the getter should not return, so a call that writes nothing cannot pass.
	FDilationParms Read{-1.f};
	Element->ProcessEvent(GetTimeDilation, &Read);
	EXPECT_FLOAT_EQ(Read.Value, 2.5f);
	// A negative dilation is stored as a stop, not as time running backwards.
	FDilationParms Backwards{-3.f};
	Element->ProcessEvent(SetTimeDilation, &Backwards);
	// The block still holds 2.5 from the first read, so the 0 expected next must come from this
	// call.
	Element->ProcessEvent(GetTimeDilation, &Read);
	EXPECT_FLOAT_EQ(Read.Value, 0.f);

	struct FPausedParms
	{
		bool Value = false;
	};
	FPausedParms Pause{true};
	Element->ProcessEvent(UVessaNiagaraSystem::StaticClass()->FindFunctionByName(FName(TEXT("SetPaused"))), &Pause);
	// Starts false, so the true expected below has to be written by the getter.
	FPausedParms Paused{false};
	Element->ProcessEvent(UVessaNiagaraSystem::StaticClass()->FindFunctionByName(FName(TEXT("IsPaused"))), &Paused);
	EXPECT_TRUE(Paused.Value);
}

// The flags decide what the editor shows, what scripts may write and what is saved, none of which
// the compiler checks.
TEST(VessaGUINiagaraScriptSurface, FieldsCarryTheirEditorAndScriptFlags)
{
	// Again required flags first, forbidden ones last. Settings must not be transient, or their
	// values would be lost on saving, while BurstComponents must be transient and stay out of the
	// editor.
	const ScriptSurface::FFieldCase Cases[] = {
		{UVessaNiagaraSystem::StaticClass(), TEXT("System"), CPF_Edit | CPF_BlueprintVisible, CPF_Transient | CPF_EditConst},
		{UVessaNiagaraSystem::StaticClass(), TEXT("MaterialMap"), CPF_Edit | CPF_BlueprintVisible, CPF_Transient},
		{UVessaNiagaraSystem::StaticClass(), TEXT("bWriteUIParameters"), CPF_Edit | CPF_BlueprintVisible, CPF_Transient},
		// The running simulation is shown and readable, never saved or edited.
		{UVessaNiagaraSystem::StaticClass(), TEXT("Component"), CPF_Transient | CPF_Edit | CPF_EditConst | CPF_BlueprintVisible | CPF_BlueprintReadOnly, CPF_None},
		{UVessaNiagaraSystem::StaticClass(), TEXT("BurstComponents"), CPF_Transient, CPF_Edit},
		{UVessaNiagaraSystem::StaticClass(), TEXT("OnBurstFinished"), CPF_BlueprintAssignable, CPF_Edit},
		{UVessaNiagaraTrigger::StaticClass(), TEXT("OnProgressFull"), CPF_Edit | CPF_BlueprintVisible, CPF_Transient},
		{UVessaNiagaraTrigger::StaticClass(), TEXT("ClickAddsProgress"), CPF_Edit | CPF_BlueprintVisible, CPF_Transient},
	};
	ScriptSurface::ExpectFields(Cases);
}
