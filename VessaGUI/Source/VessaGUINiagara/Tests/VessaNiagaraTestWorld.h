/*
 * Writes particle systems as JSON packages, loads them through the ordinary object loader, and
 * runs an element with them frame by frame. FContent turns a name and some property text into a
 * package with SystemJson and loads it from a folder mounted as /Game/; FElementWorld hands the
 * loaded system to an element on its widget and drives the world with Frame. Tests declare the
 * content before the world, so the world is destroyed first, while the folder is still mounted.
 */
#pragma once
// A real world with a canvas whose widget carries a particle element, and particle systems
// written as packages into a temporary content folder.
#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "Misc/PackageName.h"
#include "NiagaraComponent.h"
#include "NiagaraSystem.h"
#include "RenderingThread.h"
#include "UObject/UObjectGlobals.h"
#include "VessaNiagaraSystem.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace VessaNiagaraTests
{
// One system of one emitter (E0) with the given emitter properties and renderers; each
// renderer is the inside of an object ("Class": ..., "Properties": {...}), named R0, R1 ...
inline std::string SystemJson(const std::string& Name, const std::string& Emitter, const std::vector<std::string>& Renderers,
	const std::string& UserParameters = "[]", const std::string& Handle = "")
{
	// Object paths have the form package.object:subobject. For the name Fixed, the first renderer
	// is /Game/FX/Fixed.Fixed:E0.R0.
	const std::string Path = "/Game/FX/" + Name + "." + Name;
	std::string Refs, Objects;
	for (size_t I = 0; I < Renderers.size(); ++I)
	{
		// Appended piece by piece: g++ -O3 warns (-Wrestrict) on a literal prepended to a temporary.
		if (I) { Refs += ','; Objects += ','; }
		// The reference and the object below take their name from the same index; if they
		// differed, the emitter would point at a renderer that is not in the package.
		Refs.append("\"").append(Path).append(":E0.R").append(std::to_string(I)).append("\"");
		Objects.append("{\"Name\":\"R").append(std::to_string(I)).append("\",").append(Renderers[I]).append("}");
	}
	// Handle goes in directly after a value, so it must bring its own leading comma, as in
	// ,"bIsEnabled":false. For Emitter the comma is added here, and left out when the text is
	// empty, to keep the JSON valid.
	return "{\"Objects\":[{\"Class\":\"/Script/Niagara.NiagaraSystem\",\"Name\":\"" + Name + "\",\"Properties\":{\"EmitterHandles\":[{\"Name\":\"Sparks\",\"Instance\":\"" +
		Path + ":E0\"" + Handle + "}],\"Emitters\":[\"" + Path + ":E0\"],\"UserParameters\":" + UserParameters +
		"},\"SubObjects\":[{\"Class\":\"/Script/Niagara.NiagaraEmitter\",\"Name\":\"E0\",\"Properties\":{" + Emitter + (Emitter.empty() ? "" : ",") +
		"\"Renderers\":[" + Refs + "]},\"SubObjects\":[" + Objects + "]}]}]}";
}

inline const char* const Sprite = R"("Class":"/Script/Niagara.NiagaraSpriteRendererProperties")";
inline const char* const Ribbon = R"("Class":"/Script/Niagara.NiagaraRibbonRendererProperties")";

// Owns a temporary folder and its mount point; both last as long as the object.
struct FContent
{
	FContent()
	{
		static int32 Serial = 0;
		// The process id keeps test processes running side by side apart, and the serial does so
		// for objects within one process.
		Root = std::filesystem::temp_directory_path() / ("vessaniagara-content-" + std::to_string(::getpid()) + "-" + std::to_string(++Serial));
		std::filesystem::create_directories(Root / "FX");
		FPackageName::RegisterMountPoint(TEXT("/Game/"), FString(Root.string().c_str()));
	}
	~FContent()
	{
		// Unmounted with the same path it was mounted with, and before the files go.
		FPackageName::UnRegisterMountPoint(TEXT("/Game/"), FString(Root.string().c_str()));
		std::filesystem::remove_all(Root);
	}
	UNiagaraSystem* LoadJson(const std::string& Name, const std::string& Json)
	{
		// The stream is a temporary, so it is flushed and closed at the end of this statement,
		// before the loader opens the file.
		std::ofstream(Root / "FX" / (Name + ".json"), std::ios::binary) << Json;
		return LoadObject<UNiagaraSystem>(nullptr, *FString(("/Game/FX/" + Name + "." + Name).c_str()));
	}
	UNiagaraSystem* Load(const std::string& Name, const std::string& Emitter, const std::vector<std::string>& Renderers, const std::string& UserParameters = "[]",
		const std::string& Handle = "")
	{
		return LoadJson(Name, SystemJson(Name, Emitter, Renderers, UserParameters, Handle));
	}
	std::filesystem::path Root;
};

// A begun world with an 800 x 600 root that carries the canvas, and a 200 x 100 child widget for
// the element.
struct FElementWorld
{
	explicit FElementWorld(EWorldType::Type Type = EWorldType::Game)
	{
		static int32 Serial = 0;
		World = UWorld::CreateWorld(Type, false, FName(*FString::Printf(TEXT("NiagaraElementWorld%d"), ++Serial)));
		World->BeginPlay();
		Root = NewObject<UVessaWidget>(World);
		Root->SetWidth(800.0f);
		Root->SetHeight(600.0f);
		Widget = NewObject<UVessaWidget>(World);
		Root->AddChild(Widget);
		Widget->SetWidth(200.0f);
		Widget->SetHeight(100.0f);
		// Comes after AddChild, so that one call registers the root together with its child.
		UVessaWidget::RegisterHierarchy(Root);
		Canvas = Root->AddComponent<UVessaCanvas>();
		Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
		// Keeps an element alive in the paint even when it lies outside the canvas rectangle.
		Canvas->SetCullElementsOutsideCanvas(false);
	}
	~FElementWorld()
	{
		World->DestroyWorld(false);
		// Render commands queued during teardown finish before the next world is made.
		FlushRenderingCommands();
	}
	// Settings runs on the element before it is given its system.
	template <typename F>
	UVessaNiagaraSystem* AddElement(UNiagaraSystem* System, F&& Settings)
	{
		Element = Cast<UVessaNiagaraSystem>(Widget->CreateNewVisual(UVessaNiagaraSystem::StaticClass()));
		Settings(*Element);
		Element->SetSystem(System);
		return Element;
	}
	UVessaNiagaraSystem* AddElement(UNiagaraSystem* System)
	{
		return AddElement(System, [](UVessaNiagaraSystem&) {});
	}
	void Frame(float Dt = 0.016f)
	{
		// No engine loop runs here, so the frame number is advanced by hand; the element uses it
		// to step once per frame.
		++GFrameCounter;
		World->Tick(LEVELTICK_All, Dt);
		World->SendAllEndOfFrameUpdates();
		FlushRenderingCommands();
	}
	// A missing component or one without a system instance counts as zero steps, so callers need
	// no check of their own.
	static int32 Steps(UNiagaraComponent* C) { return C && C->GetSystemInstance() ? C->GetSystemInstance()->GetTotalSteps() : 0; }

	UWorld* World = nullptr;
	UVessaWidget* Root = nullptr;
	UVessaWidget* Widget = nullptr;
	UVessaCanvas* Canvas = nullptr;
	UVessaNiagaraSystem* Element = nullptr;
};
}
