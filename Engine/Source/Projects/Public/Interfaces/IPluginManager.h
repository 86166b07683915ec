#pragma once
// The plug-ins of the project: found from their descriptor files ("<Name>.uplugin") in the
// project folder's top-level folders and under Plugins/ (type Project), and under Mods/ (type
// Mod). A plug-in's content lives in its folder's Content/ and mounts at "/<Name>/".
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Delegates/Delegate.h"
#include "Templates/SharedPointer.h"
#include "Templates/Tuple.h"
#include "PluginDescriptor.h"

#define PROJECTS_API

enum class EPluginType : uint8
{
	Engine,
	Enterprise,
	Project,
	External,
	Mod,
};

class IPlugin
{
public:
	virtual ~IPlugin() = default;
	virtual const FString& GetName() const = 0;
	virtual const FString& GetFriendlyName() const = 0;
	virtual const FString& GetDescriptorFileName() const = 0;
	// Folders end without '/'.
	virtual FString GetBaseDir() const = 0;
	virtual FString GetContentDir() const = 0;
	// "/<Name>/".
	virtual FString GetMountedAssetPath() const = 0;
	virtual EPluginType GetType() const = 0;
	virtual bool IsEnabled() const = 0;
	virtual bool IsMounted() const = 0;
	virtual bool CanContainContent() const = 0;
	virtual const FPluginDescriptor& GetDescriptor() const = 0;
};

class IPluginManager
{
public:
	DECLARE_MULTICAST_DELEGATE_OneParam(FNewPluginMountedEvent, IPlugin&);

	virtual ~IPluginManager() = default;
	PROJECTS_API static IPluginManager& Get();

	virtual TSharedPtr<IPlugin> FindPlugin(const FString& Name) = 0;
	virtual TArray<TSharedRef<IPlugin>> GetEnabledPlugins() = 0;
	virtual TArray<TSharedRef<IPlugin>> GetEnabledPluginsWithContent() = 0;
	virtual TArray<TSharedRef<IPlugin>> GetDiscoveredPlugins() = 0;
	// Finds the plug-ins of the current project folder again; mounted ones stay as they are.
	virtual void RefreshPluginsList() = 0;
	// The descriptor files a project folder holds, in the order they are found: top-level
	// folders' own descriptors, then Plugins/ and Mods/ (sorted), each with its type.
	PROJECTS_API static TArray<TPair<FString, EPluginType>> FindPluginDescriptorFiles(const FString& ProjectDir);
	// Adds one plug-in from its descriptor file (not yet mounted); false with a reason when
	// the file is unreadable or names a plug-in already known.
	virtual bool AddToPluginsList(const FString& PluginFilename, FString* OutFailReason = nullptr) = 0;
	// Mounts a known plug-in while running and tells the listeners; false when it is unknown or
	// mounted already.
	virtual bool MountExplicitlyLoadedPlugin(const FString& PluginName) = 0;
	virtual bool UnmountExplicitlyLoadedPlugin(const FString& PluginName, FString* OutReason = nullptr) = 0;

	virtual FNewPluginMountedEvent& OnNewPluginCreated() = 0;
	virtual FNewPluginMountedEvent& OnNewPluginMounted() = 0;
	virtual FNewPluginMountedEvent& OnPluginUnmounted() = 0;
};
