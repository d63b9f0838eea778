// Anchor of the VAZavu library target.
namespace {
[[maybe_unused]] constexpr int kAnchor = 0;
}
