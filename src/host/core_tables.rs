//! The numbers and characters the adapter shares with the core are written
//! on both sides of the C ABI; these tests read the core's headers and fail
//! when the two disagree, so that a kind or code added on one side cannot
//! be forgotten on the other.

use super::ffi;
use super::wire;
use super::{MacroId, INTERNAL_ERROR};

const WIRE_H: &str = include_str!("../../core/host/wire.h");
const C_ABI_H: &str = include_str!("../../core/host/c_abi.h");
const TOKEN_H: &str = include_str!("../../core/tokens/token.h");
const TOKEN_SPELLING_H: &str = include_str!("../../core/base/token_spelling.h");
const ENTRY_POINTS_H: &str = include_str!("../../core/entry/entry_points.h");
const CALL_ABORTED_H: &str = include_str!("../../core/tokens/call_aborted.h");

/// The enumerators of the C++ enum that `head` opens (`enum class Name`),
/// with their values, in order.
fn enumerators(header: &str, head: &str) -> Vec<(String, u64)> {
    let start = header
        .find(head)
        .unwrap_or_else(|| panic!("no `{}` in the header", head));
    let rest = &header[start..];
    let open = rest.find('{').expect("an enum body");
    let close = rest.find('}').expect("the end of the enum body");
    let body: String = rest[open + 1..close]
        .lines()
        .map(|line| line.split("//").next().unwrap_or(""))
        .collect::<Vec<_>>()
        .join("\n");
    let mut next = 0;
    let mut found = Vec::new();
    for entry in body
        .split(',')
        .map(str::trim)
        .filter(|entry| !entry.is_empty())
    {
        let (name, value) = match entry.split_once('=') {
            Some((name, value)) => (name.trim(), parse_number(value)),
            None => (entry, next),
        };
        found.push((name.to_string(), value));
        next = value + 1;
    }
    found
}

/// The number the header assigns to `name` (`name = 8`).
fn assigned(header: &str, name: &str) -> u64 {
    let pattern = format!("{} = ", name);
    let start = header
        .find(&pattern)
        .unwrap_or_else(|| panic!("no `{}` in the header", pattern));
    parse_number(&header[start + pattern.len()..])
}

/// A decimal number, or a hexadecimal one after `0x`.
fn parse_number(text: &str) -> u64 {
    let trimmed = text.trim();
    let (digits, radix) = match trimmed.strip_prefix("0x") {
        Some(hex) => (hex, 16),
        None => (trimmed, 10),
    };
    let digits: String = digits.chars().take_while(|c| c.is_digit(radix)).collect();
    u64::from_str_radix(&digits, radix).unwrap_or_else(|_| panic!("no number at {:?}", text))
}

/// The text of the string constant `name` (`name = "..."`, maybe across a
/// line break), which holds no escapes.
fn string_constant(header: &str, name: &str) -> String {
    let pattern = format!("{} =", name);
    let at = header
        .find(&pattern)
        .unwrap_or_else(|| panic!("no `{}` in the header", pattern))
        + pattern.len();
    let start = at + header[at..].find('"').expect("an opening quote") + 1;
    let text = &header[start..start + header[start..].find('"').expect("a closing quote")];
    assert!(!text.contains('\\'), "{:?} holds an escape", text);
    text.to_string()
}

fn named(pairs: &[(&str, u64)]) -> Vec<(String, u64)> {
    pairs
        .iter()
        .map(|&(name, value)| (name.to_string(), value))
        .collect()
}

#[test]
fn record_kinds_and_layout_match_the_core() {
    let ours = named(&[
        ("ident", wire::IDENT.into()),
        ("punct", wire::PUNCT.into()),
        ("literal", wire::LITERAL.into()),
        ("group", wire::GROUP.into()),
        ("opaque", wire::OPAQUE.into()),
        ("original", wire::ORIGINAL.into()),
        ("group_begin", wire::GROUP_BEGIN.into()),
        ("group_end", wire::GROUP_END.into()),
        ("repeat", wire::REPEAT.into()),
    ]);
    assert_eq!(enumerators(WIRE_H, "enum class RecordKind"), ours);
    assert_eq!(assigned(WIRE_H, "header_size"), wire::HEADER_SIZE as u64);
    assert_eq!(assigned(WIRE_H, "record_size"), wire::RECORD_SIZE as u64);
    assert_eq!(
        assigned(TOKEN_H, "macro_site_bit"),
        u64::from(wire::MACRO_SITE)
    );
}

#[test]
fn sub_codes_match_the_core() {
    let spacing = named(&[("alone", wire::ALONE.into()), ("joint", wire::JOINT.into())]);
    assert_eq!(enumerators(TOKEN_H, "enum class Spacing"), spacing);
    let delimiters = named(&[
        ("parenthesis", wire::PARENTHESIS.into()),
        ("bracket", wire::BRACKET.into()),
        ("brace", wire::BRACE.into()),
        ("none", wire::INVISIBLE.into()),
    ]);
    assert_eq!(enumerators(TOKEN_H, "enum class Delimiter"), delimiters);
    let literal_kinds = enumerators(TOKEN_H, "enum class LiteralKind");
    assert_eq!(literal_kinds.len(), usize::from(wire::LITERAL_KINDS));
    for (at, (name, value)) in literal_kinds.iter().enumerate() {
        assert_eq!(*value, at as u64, "LiteralKind::{}", name);
    }
    assert_eq!(
        literal_kinds.last().map(|(name, _)| name.as_str()),
        Some("unrecognised")
    );
}

#[test]
fn punctuation_and_messages_match_the_core() {
    assert_eq!(
        string_constant(TOKEN_SPELLING_H, "punct_chars").as_bytes(),
        wire::PUNCT_CHARS
    );
    assert_eq!(
        string_constant(CALL_ABORTED_H, "internal_error_prefix"),
        INTERNAL_ERROR
    );
}

#[test]
fn c_abi_numbers_match_the_core() {
    assert_eq!(assigned(C_ABI_H, "LUNVEK_OK"), ffi::LUNVEK_OK as u64);
    assert_eq!(
        assigned(C_ABI_H, "LUNVEK_LOAD_PREFIX"),
        u64::from(ffi::LUNVEK_LOAD_PREFIX)
    );
    assert_eq!(
        assigned(C_ABI_H, "LUNVEK_LOAD_FULL"),
        u64::from(ffi::LUNVEK_LOAD_FULL)
    );
    let macros = named(&[
        ("unsafe_target_feature", MacroId::UnsafeTargetFeature as u64),
        (
            "unsafe_target_feature_specialize",
            MacroId::UnsafeTargetFeatureSpecialize as u64,
        ),
    ]);
    assert_eq!(enumerators(ENTRY_POINTS_H, "enum class MacroId"), macros);
}
