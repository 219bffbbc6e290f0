/* The yardstick of the typical-run comparison: a C program that starts and
   ends and does nothing in between. */
int main(void) {
  return 0;
}
