#pragma once
// One .qloc file in memory: its header, its items in file order, and every comment in its
// place, so that a writer can reproduce the file. Comment lines keep their leading "//"; an
// empty string in a comment list stands for a blank line between two comments.
#include "CoreMinimal.h"

enum class EVessaLocTokenKind : uint8
{
	Word = 0,
	String = 1,
	OpenBrace = 2,
	CloseBrace = 3,
	Comment = 4,
	End = 5,
};

struct FVessaLocToken
{
	EVessaLocTokenKind Kind = EVessaLocTokenKind::End;
	// A word's characters; a string's contents with escapes resolved; the brace; a comment from
	// its "//" to the end of the line without trailing white space; empty for End.
	FString Text;
	int32 Line = 0;
	// Of the first character (for a string: its opening quote).
	int32 Column = 0;
	bool FirstOnLine = false;
};

struct FVessaLocField
{
	bool Given = false;
	FString Value;
	TArray<FString> Comments;
	FString Comment;
	// Of the field name.
	int32 Line = 0;
	int32 Column = 0;
};

// The fields of an entry, in the order they are stored.
enum class EVessaLocFieldId : uint8
{
	At,
	Note,
	Max,
	Prev,
	Src,
	Text,
	State,
	Num
};

struct FVessaLocEntry
{
	FString Key;
	TArray<FString> Comments;
	FString KeyComment;
	FVessaLocField Fields[static_cast<int32>(EVessaLocFieldId::Num)];
	TArray<FString> ClosingComments;
	FString ClosingComment;
	int32 Line = 0;
	int32 Column = 0;

	FVessaLocField& Field(EVessaLocFieldId Id) { return Fields[static_cast<int32>(Id)]; }
	const FVessaLocField& Field(EVessaLocFieldId Id) const { return Fields[static_cast<int32>(Id)]; }
	// The field's value when given, else null.
	const FString* Value(EVessaLocFieldId Id) const { return Field(Id).Given ? &Field(Id).Value : nullptr; }
};

enum class EVessaLocItemKind : uint8
{
	Namespace = 0,
	Entry = 1,
	Removed = 2,
	Term = 3,
	Keep = 4,
};

struct FVessaLocItem
{
	EVessaLocItemKind Kind = EVessaLocItemKind::Entry;
	FString Namespace;
	// Namespace and Removed items; an entry, term or keep word keeps its own in Entry.
	TArray<FString> Comments;
	FString Comment;
	FVessaLocEntry Entry;
	TArray<FVessaLocItem> Children;
	TArray<FString> ClosingComments;
	int32 Line = 0;
	int32 Column = 0;
};

struct FVessaLocDocument
{
	TArray<FString> HeaderComments;
	int32 Version = 1;
	FString VersionComment;
	FString Culture;
	bool HasCulture = false;
	FString CultureComment;
	// A glossary file: its terms are not texts of the program.
	bool IsTerms = false;
	FString TermsComment;
	TArray<FVessaLocItem> Items;
	TArray<FString> TrailingComments;

	void Reset() { *this = FVessaLocDocument(); }
};
