//! A small program over the tree, so that every crate is really used; each
//! feature adds the one attribute macro it brings, on a typical item.

use clap::Parser;
use rayon::prelude::*;
use serde::{Deserialize, Serialize};

#[derive(Parser)]
struct Args {
    /// Text to search.
    #[arg(default_value = "a1 b22 c333")]
    text: String,
}

#[derive(Serialize, Deserialize)]
struct Report {
    numbers: Vec<u64>,
    digest: String,
}

#[cfg_attr(feature = "with-lunvek", lunvek::unsafe_target_feature("avx2"))]
fn sum(xs: &[u64]) -> u64 {
    xs.iter().sum()
}

#[cfg(feature = "with-async-trait")]
#[allow(dead_code)]
#[async_trait::async_trait]
trait Source {
    async fn fetch(&self) -> u64;
}

fn digest(text: &str) -> String {
    #[cfg(feature = "with-blake3")]
    return blake3::hash(text.as_bytes()).to_hex().to_string();
    #[cfg(not(feature = "with-blake3"))]
    return format!("{}", text.len());
}

fn main() -> anyhow::Result<()> {
    let args = Args::parse();
    let numbers: Vec<u64> = regex::Regex::new(r"\d+")?
        .find_iter(&args.text)
        .par_bridge()
        .map(|m| m.as_str().parse::<u64>().unwrap_or(0))
        .collect();
    let mut sorted = numbers.clone();
    sorted.sort_unstable();
    let total = if std::is_x86_feature_detected!("avx2") {
        sum(&sorted)
    } else {
        sorted.iter().sum()
    };
    let report = Report { numbers: sorted, digest: digest(&args.text) };
    println!("{} {}", total, serde_json::to_string(&report)?);
    Ok(())
}
