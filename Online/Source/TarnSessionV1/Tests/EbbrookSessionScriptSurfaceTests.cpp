// The session module as a script reaches it: functions found by name with their parameter
// names and marks; pure ones have no execution pin, so only the side-effect-free queries are.
#include "EbbrookConnectCheckAsync.h"
#include "EbbrookSessionLibrary.h"
#include "EbbrookSessionManager.h"
#include "EbbrookSessionProject.h"
#include "ScriptSurfaceTest.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(EbbrookSessionScriptSurface, FunctionsAreFoundByNameWithTheirParametersAndMarks)
{
	struct FCase
	{
		UClass* Class;
		const char* Name;
		std::vector<std::string> Params;
		bool bPure;
		bool bStatic;
	};
	const FCase Cases[] = {
		{UEbbrookSessionLibrary::StaticClass(), "GetSessionServerIP", {}, true, true},
		{UEbbrookSessionLibrary::StaticClass(), "IsLocalTestMode", {}, true, true},
		{UEbbrookSessionLibrary::StaticClass(), "MakeSessionServerAddress", {"Port"}, true, true},
		{UEbbrookSessionManager::StaticClass(), "StartSessionService", {"ServerMap", "Options", "bUseLog", "OutPort", "OutHealthPort", "ProcessId"}, false, false},
		{UEbbrookSessionManager::StaticClass(), "QueryProcessPort", {"ProcessId", "GamePort", "CheckPort"}, false, false},
		{UEbbrookSessionManager::StaticClass(), "GetRoomPlayerCount", {"ProcessId"}, true, false},
		{UEbbrookSessionManager::StaticClass(), "GetAvailablePortCount", {}, true, false},
		{UEbbrookSessionManager::StaticClass(), "GetPublicIP", {}, false, false},
		{UEbbrookConnectCheckAsync::StaticClass(), "CheckSessionServiceConnectableAsync", {"WorldContextObject", "IP", "CheckPort", "Timeout"}, false, true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const UFunction* Function = Case.Class->FindFunctionByName(FName(UTF8_TO_TCHAR(Case.Name)));
		ASSERT_NE(Function, nullptr);
		EXPECT_TRUE(Function->HasAnyFunctionFlags(FUNC_BlueprintCallable));
		EXPECT_EQ(Function->HasAnyFunctionFlags(FUNC_BlueprintPure), Case.bPure);
		EXPECT_EQ(Function->HasAnyFunctionFlags(FUNC_Static), Case.bStatic);
		EXPECT_EQ(ScriptSurface::ParamNames(Function), Case.Params);
	}
}

TEST(EbbrookSessionScriptSurface, AddressIsMadeWhenCalledByName)
{
	// The call by name must agree with the native one for a port inside and outside the range.
	UFunction* Function = UEbbrookSessionLibrary::StaticClass()->FindFunctionByName(FName(TEXT("MakeSessionServerAddress")));
	ASSERT_NE(Function, nullptr);
	for (const int32 Port : {7777, 0, 65536})
	{
		struct FParms
		{
			int32 Port;
			FString ReturnValue;
		} Parms{Port, TEXT("stale")};
		GetMutableDefault<UEbbrookSessionLibrary>()->ProcessEvent(Function, &Parms);
		EXPECT_EQ(Parms.ReturnValue, UEbbrookSessionLibrary::MakeSessionServerAddress(Port)) << Port;
	}
}

TEST(EbbrookSessionScriptSurface, SettingsAreEditableAndReadOnlyToScripts)
{
	UClass* Class = UEbbrookSessionProject::StaticClass();
	int32 Keys = 0;
	for (TFieldIterator<FProperty> It(Class); It; ++It)
	{
		if (It->GetOwnerStruct() != Class) continue;
		++Keys;
		SCOPED_TRACE(It->GetName().ToUTF8());
		EXPECT_TRUE(It->HasAllPropertyFlags(CPF_Config | CPF_Edit | ScriptSurface::ScriptReadOnly));
	}
	EXPECT_EQ(Keys, 16);
}
