-- A small shop, as a SQLite database for trying the ODBC import (make-shop-sqlite builds
-- shop.sqlite from this file).
PRAGMA foreign_keys = ON;

CREATE TABLE category (
  category_id INTEGER NOT NULL,
  name VARCHAR(30) NOT NULL,
  parent_id INTEGER,
  CONSTRAINT category_pk PRIMARY KEY (category_id),
  CONSTRAINT category_parent_fk FOREIGN KEY (parent_id) REFERENCES category (category_id)
    ON DELETE SET NULL);

CREATE TABLE customer (
  customer_id INTEGER NOT NULL,
  name VARCHAR(40) NOT NULL,
  email VARCHAR(80),
  city VARCHAR(30),
  created_on DATE NOT NULL,
  CONSTRAINT customer_pk PRIMARY KEY (customer_id));
CREATE UNIQUE INDEX customer_email_ux ON customer (email);

CREATE TABLE product (
  product_id INTEGER NOT NULL,
  code CHAR(10) NOT NULL,
  name VARCHAR(60) NOT NULL,
  price DECIMAL(10,2) NOT NULL,
  category_id INTEGER NOT NULL,
  CONSTRAINT product_pk PRIMARY KEY (product_id),
  CONSTRAINT product_category_fk FOREIGN KEY (category_id) REFERENCES category (category_id));
CREATE UNIQUE INDEX product_code_ux ON product (code);
CREATE INDEX product_category_ix ON product (category_id, name);

CREATE TABLE orders (
  order_id INTEGER NOT NULL,
  customer_id INTEGER NOT NULL,
  ordered_on DATE NOT NULL,
  total DECIMAL(12,2),
  CONSTRAINT orders_pk PRIMARY KEY (order_id),
  CONSTRAINT orders_customer_fk FOREIGN KEY (customer_id) REFERENCES customer (customer_id)
    ON DELETE CASCADE);
CREATE INDEX orders_date_ix ON orders (ordered_on DESC);

CREATE TABLE order_item (
  order_id INTEGER NOT NULL,
  line_no SMALLINT NOT NULL,
  product_id INTEGER NOT NULL,
  quantity INTEGER NOT NULL,
  unit_price DECIMAL(10,2) NOT NULL,
  CONSTRAINT order_item_pk PRIMARY KEY (order_id, line_no),
  CONSTRAINT order_item_order_fk FOREIGN KEY (order_id) REFERENCES orders (order_id)
    ON DELETE CASCADE,
  CONSTRAINT order_item_product_fk FOREIGN KEY (product_id) REFERENCES product (product_id));

CREATE TABLE payment (
  payment_id INTEGER NOT NULL,
  order_id INTEGER NOT NULL,
  paid_on DATE NOT NULL,
  amount DECIMAL(12,2) NOT NULL,
  method VARCHAR(10) NOT NULL,
  CONSTRAINT payment_pk PRIMARY KEY (payment_id),
  CONSTRAINT payment_order_fk FOREIGN KEY (order_id) REFERENCES orders (order_id));

INSERT INTO category VALUES (1, 'Garden', NULL), (2, 'Tools', 1);
INSERT INTO customer VALUES (1, 'Ada Example', 'ada@example.org', 'Brno', '2024-01-15');
INSERT INTO product VALUES (1, 'SPADE-01', 'Garden spade', 24.90, 2);
INSERT INTO orders VALUES (1, 1, '2024-02-01', 49.80);
INSERT INTO order_item VALUES (1, 1, 1, 2, 24.90);
INSERT INTO payment VALUES (1, 1, '2024-02-02', 49.80, 'card');
