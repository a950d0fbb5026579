// A fixed array with one element for each member of an enum class, indexed by the enum itself.
#pragma once

#include <array>
#include <cstddef>

namespace lorvane {

// Enum's last member is Count: the number of members, never a value of its own.
template <typename Enum, typename T>
class EnumArray {
 public:
  static constexpr std::size_t kSize = static_cast<std::size_t>(Enum::Count);

  constexpr T& operator[](Enum e) { return items_[static_cast<std::size_t>(e)]; }
  constexpr const T& operator[](Enum e) const { return items_[static_cast<std::size_t>(e)]; }
  constexpr void Fill(const T& value) { items_.fill(value); }

 private:
  std::array<T, kSize> items_{};
};

// Every member of Enum in order, for range-for loops: for (ActionId id : AllOf<ActionId>()).
template <typename Enum>
class AllOf {
 public:
  class Iterator {
   public:
    constexpr explicit Iterator(std::size_t index) : index_(index) {}
    constexpr Enum operator*() const { return static_cast<Enum>(index_); }
    constexpr Iterator& operator++() {
      ++index_;
      return *this;
    }
    constexpr bool operator==(const Iterator&) const = default;

   private:
    std::size_t index_;
  };
  constexpr Iterator begin() const { return Iterator(0); }
  constexpr Iterator end() const { return Iterator(static_cast<std::size_t>(Enum::Count)); }
};

}  // namespace lorvane
