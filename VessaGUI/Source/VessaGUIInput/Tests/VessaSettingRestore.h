#pragma once
// Puts one UI setting back when the test ends, for the settings the guard does not keep.

template <typename T>
struct TSettingRestore
{
	explicit TSettingRestore(T& InValue) : Value(InValue), Saved(InValue) {}
	~TSettingRestore() { Value = Saved; }
	T& Value;
	T Saved;
};
