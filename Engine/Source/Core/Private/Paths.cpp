#include "Misc/Paths.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/Parse.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool IsSlash(TCHAR C) { return C == u'/' || C == u'\\'; }

int32 FindLastSlash(const FString& S)
{
	for (int32 I = S.Len() - 1; I >= 0; --I)
		if (IsSlash(S[I])) return I;
	return INDEX_NONE;
}

FString WorkingDirectory()
{
	std::string Buffer(4096, '\0');
	while (getcwd(Buffer.data(), Buffer.size()) == nullptr)
	{
		if (errno != ERANGE) return FString(TEXT("/"));
		Buffer.resize(Buffer.size() * 2);
	}
	return FString::FromUTF8(Buffer.c_str());
}

FString ExecutablePath()
{
	std::string Buffer(4096, '\0');
	const ssize_t Length = readlink("/proc/self/exe", Buffer.data(), Buffer.size() - 1);
	if (Length <= 0) return FString();
	Buffer.resize(static_cast<size_t>(Length));
	return FString::FromUTF8(Buffer);
}

FString WithTrailingSlash(FString Dir)
{
	if (Dir.IsEmpty() || Dir[Dir.Len() - 1] != u'/') Dir += u'/';
	return Dir;
}

FString ProjectDirFromInstallLayout()
{
	FString Dir = FPaths::GetPath(ExecutablePath());
	if (Dir.IsEmpty()) return FString();
	const FString BinariesSuffix(TEXT("/Binaries/Linux"));
	if (!Dir.EndsWith(BinariesSuffix, ESearchCase::CaseSensitive)) return FString();
	FString Project = Dir.LeftChop(BinariesSuffix.Len());
	// A build tree names its checkout wherever it was configured; an installed copy has no such
	// file beside its Binaries and stays with the folder it sits in.
	FString Checkout;
	const FString CheckoutFile = Project + TEXT("/") + FPaths::BuildTreeCheckoutFile;
	if (FPaths::FileExists(CheckoutFile) && FFileHelper::LoadFileToString(Checkout, *CheckoutFile))
	{
		Checkout.TrimStartAndEndInline();
		if (!Checkout.IsEmpty() && FPaths::DirectoryExists(Checkout)) return Checkout;
	}
	// <checkout>/build/<preset>: the configuration and content live in the checkout.
	const FString Parent = FPaths::GetPath(Project);
	if (FPaths::GetCleanFilename(Parent).Equals(TEXT("build"), ESearchCase::CaseSensitive))
	{
		Project = FPaths::GetPath(Parent);
	}
	return Project.IsEmpty() ? FString(TEXT("/")) : Project;
}

// The executable and the checkout it was built from do not move while it runs, so the link and
// the marker file are read once; the command line and the environment stay live because a run
// (or a test) may point itself elsewhere at any time.
const FString& CachedProjectDirFromInstallLayout()
{
	static const FString FromInstallLayout = ProjectDirFromInstallLayout();
	return FromInstallLayout;
}
}

FString FPaths::ProjectDir()
{
	FString Dir;
	const TCHAR* CommandLine = FCommandLine::Get();
	if (!(FParse::Value(CommandLine, TEXT("ProjectDir="), Dir) && !Dir.IsEmpty()))
	{
		const char* FromEnvironment = std::getenv(ProjectDirEnvironmentVariable);
		if (FromEnvironment && *FromEnvironment) Dir = FString::FromUTF8(FromEnvironment);
	}
	if (Dir.IsEmpty()) Dir = CachedProjectDirFromInstallLayout();
	if (Dir.IsEmpty()) Dir = WorkingDirectory();
	return WithTrailingSlash(ConvertRelativePathToFull(Dir));
}

FString FPaths::RootDir()
{
	FString Dir = CachedProjectDirFromInstallLayout();
	if (Dir.IsEmpty()) Dir = WorkingDirectory();
	return WithTrailingSlash(ConvertRelativePathToFull(Dir));
}

FString FPaths::ProjectSavedDir() { return ProjectDir() + TEXT("Saved/"); }
FString FPaths::ProjectLogDir() { return ProjectSavedDir() + TEXT("Logs/"); }
FString FPaths::ProjectConfigDir() { return ProjectDir() + TEXT("Config/"); }
FString FPaths::ProjectContentDir() { return ProjectDir() + TEXT("Content/"); }

TArray<FString> FPaths::GetGameLocalizationPaths()
{
	TArray<FString> Paths;
	if (GConfig) GConfig->GetArray(TEXT("Internationalization"), TEXT("LocalizationPaths"), Paths, GGameIni);
	for (FString& Path : Paths)
		if (IsRelative(Path)) Path = ConvertRelativePathToFull(ProjectDir(), Path);
	return Paths;
}

void FPaths::ExportProjectDirToEnvironment()
{
	setenv(ProjectDirEnvironmentVariable, ProjectDir().ToUTF8().c_str(), 1);
}

void FPaths::AppendPart(FString& Result, const FString& Part)
{
	if (Part.IsEmpty())
	{
		if (!Result.IsEmpty() && !IsSlash(Result[Result.Len() - 1])) Result += u'/';
		return;
	}
	if (!Result.IsEmpty() && !IsSlash(Result[Result.Len() - 1]) && Part[0] != u'/') Result += u'/';
	Result += Part;
}

void FPaths::NormalizeFilename(FString& InPath)
{
	for (TCHAR& C : InPath)
		if (C == u'\\') C = u'/';
}

void FPaths::NormalizeDirectoryName(FString& InPath)
{
	NormalizeFilename(InPath);
	while (InPath.Len() > 1 && InPath[InPath.Len() - 1] == u'/') InPath.LeftChopInline(1);
}

bool FPaths::CollapseRelativeDirectories(FString& InPath)
{
	FString Work = InPath;
	NormalizeFilename(Work);
	const bool bRooted = !Work.IsEmpty() && Work[0] == u'/';
	const bool bTrailing = Work.Len() > 1 && Work[Work.Len() - 1] == u'/';

	TArray<FString> Parts;
	Work.ParseIntoArray(Parts, TEXT("/"), true);
	TArray<FString> Kept;
	for (const FString& Part : Parts)
	{
		if (Part.Equals(TEXT("."), ESearchCase::CaseSensitive)) continue;
		if (Part.Equals(TEXT(".."), ESearchCase::CaseSensitive))
		{
			// A drive ("C:") is a root, never a folder to climb out of.
			if (Kept.Num() == 0 || (Kept.Num() == 1 && Kept[0].Len() == 2 && Kept[0][1] == u':')) return false;
			Kept.Pop();
			continue;
		}
		Kept.Add(Part);
	}

	FString Result = bRooted ? FString(TEXT("/")) : FString();
	for (int32 I = 0; I < Kept.Num(); ++I)
	{
		if (I > 0) Result += u'/';
		Result += Kept[I];
	}
	if (bTrailing && !Kept.IsEmpty()) Result += u'/';
	InPath = Result;
	return true;
}

FString FPaths::ConvertRelativePathToFull(const FString& InPath)
{
	return ConvertRelativePathToFull(IsRelative(InPath) ? WorkingDirectory() : FString(), InPath);
}

FString FPaths::ConvertRelativePathToFull(const FString& BasePath, const FString& InPath)
{
	FString Full = IsRelative(InPath) ? Combine(BasePath, InPath) : InPath;
	NormalizeFilename(Full);
	CollapseRelativeDirectories(Full);
	return Full;
}

bool FPaths::IsRelative(const FString& InPath)
{
	const bool bRooted = (!InPath.IsEmpty() && IsSlash(InPath[0]))
		|| (InPath.Len() >= 2 && FChar::IsAlpha(InPath[0]) && InPath[1] == u':');
	return !bRooted;
}

bool FPaths::MakePathRelativeTo(FString& InPath, const TCHAR* InRelativeTo)
{
	const FString Target = ConvertRelativePathToFull(InPath);
	const FString Source = GetPath(ConvertRelativePathToFull(FString(InRelativeTo ? InRelativeTo : u"")));

	TArray<FString> TargetParts, SourceParts;
	Target.ParseIntoArray(TargetParts, TEXT("/"), true);
	Source.ParseIntoArray(SourceParts, TEXT("/"), true);

	// Paths on this platform are case-sensitive: "Saved" and "saved" are different folders.
	int32 Common = 0;
	while (Common < TargetParts.Num() && Common < SourceParts.Num() && TargetParts[Common].Equals(SourceParts[Common]))
		++Common;

	FString Result;
	for (int32 I = Common; I < SourceParts.Num(); ++I) Result += TEXT("../");
	for (int32 I = Common; I < TargetParts.Num(); ++I)
	{
		Result += TargetParts[I];
		if (I + 1 < TargetParts.Num()) Result += u'/';
	}
	InPath = Result;
	return true;
}

bool FPaths::IsUnderDirectory(const FString& InPath, const FString& InDirectory)
{
	auto MakeFull = [](const FString& P, FString& Out)
	{
		if (P.IsEmpty()) return false;
		Out = IsRelative(P) ? Combine(WorkingDirectory(), P) : P;
		NormalizeFilename(Out);
		if (!CollapseRelativeDirectories(Out)) return false;
		while (Out.Len() > 1 && Out[Out.Len() - 1] == u'/') Out.LeftChopInline(1);
		return !Out.IsEmpty();
	};
	FString Path, Dir;
	if (!MakeFull(InPath, Path) || !MakeFull(InDirectory, Dir)) return false;
	if (Path.Equals(Dir, ESearchCase::CaseSensitive)) return true;
	const FString Prefix = Dir.EndsWith(TEXT("/"), ESearchCase::CaseSensitive) ? Dir : Dir + TEXT("/");
	return Path.StartsWith(Prefix, ESearchCase::CaseSensitive);
}

FString FPaths::GetCleanFilename(const FString& InPath)
{
	const int32 Slash = FindLastSlash(InPath);
	return Slash == INDEX_NONE ? InPath : InPath.RightChop(Slash + 1);
}

FString FPaths::GetBaseFilename(const FString& InPath, bool bRemovePath)
{
	FString Work = bRemovePath ? GetCleanFilename(InPath) : InPath;
	const int32 Dot = Work.Find(TEXT("."), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	if (Dot != INDEX_NONE)
	{
		const int32 Slash = bRemovePath ? INDEX_NONE : FindLastSlash(Work);
		if (Slash == INDEX_NONE || Dot > Slash) Work.LeftInline(Dot);
	}
	return Work;
}

FString FPaths::GetExtension(const FString& InPath, bool bIncludeDot)
{
	const FString Name = GetCleanFilename(InPath);
	const int32 Dot = Name.Find(TEXT("."), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	return Dot == INDEX_NONE ? FString() : Name.Mid(Dot + (bIncludeDot ? 0 : 1));
}

FString FPaths::GetPath(const FString& InPath)
{
	const int32 Slash = FindLastSlash(InPath);
	return Slash == INDEX_NONE ? FString() : InPath.Left(Slash);
}

bool FPaths::FileExists(const FString& InPath)
{
	struct stat Info;
	return !InPath.IsEmpty() && stat(InPath.ToUTF8().c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
}

bool FPaths::DirectoryExists(const FString& InPath)
{
	struct stat Info;
	return !InPath.IsEmpty() && stat(InPath.ToUTF8().c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

const FString& FPaths::GetInvalidFileSystemChars()
{
	static const FString Invalid(TEXT("\\/:*?\"<>|' ,.&!~\n\r\t@#"));
	return Invalid;
}

FString FPaths::MakeValidFileName(const FString& InString, const TCHAR InReplacementChar)
{
	const FString& Invalid = GetInvalidFileSystemChars();
	FString Result;
	Result.Reserve(InString.Len());
	for (int32 Index = 0; Index < InString.Len(); ++Index)
	{
		const TCHAR Char = InString[Index];
		int32 Found = INDEX_NONE;
		if (!Invalid.FindChar(Char, Found)) Result.AppendChar(Char);
		else if (InReplacementChar != 0) Result.AppendChar(InReplacementChar);
	}
	return Result;
}
