-- Schemas of the PostgreSQL ODBC tests: two owners, each with a schema of its own.
-- psql variable: password (of both owners).
CREATE ROLE shop_owner LOGIN PASSWORD :'password';
CREATE ROLE hr_owner LOGIN PASSWORD :'password';
-- One user per driver for the tests that count a user's sessions, which run side by side.
CREATE ROLE probe_ansi LOGIN PASSWORD :'password';
CREATE ROLE probe_unicode LOGIN PASSWORD :'password';
REVOKE ALL ON DATABASE zdmtest FROM PUBLIC;
GRANT CONNECT, TEMPORARY ON DATABASE zdmtest TO shop_owner, hr_owner, probe_ansi, probe_unicode;
CREATE SCHEMA shop AUTHORIZATION shop_owner;
CREATE SCHEMA hr AUTHORIZATION hr_owner;

SET ROLE shop_owner;
CREATE TABLE shop.customer (
  customer_id integer NOT NULL,
  name varchar(40) NOT NULL,
  email varchar(80),
  note text,
  CONSTRAINT customer_pk PRIMARY KEY (customer_id));
COMMENT ON TABLE shop.customer IS 'People who order';
CREATE TABLE shop.product (
  product_id integer NOT NULL,
  code char(10) NOT NULL,
  price numeric(10,2) NOT NULL,
  weight real,
  CONSTRAINT product_pk PRIMARY KEY (product_id));
CREATE UNIQUE INDEX product_code_ux ON shop.product (code);
CREATE TABLE shop.orders (
  order_id integer NOT NULL,
  customer_id integer NOT NULL,
  ordered_on date NOT NULL,
  total numeric(12,2),
  status smallint,
  CONSTRAINT orders_pk PRIMARY KEY (order_id),
  CONSTRAINT orders_customer_fk FOREIGN KEY (customer_id) REFERENCES shop.customer
    ON DELETE CASCADE);
CREATE TABLE shop.order_item (
  order_id integer NOT NULL,
  line_no smallint NOT NULL,
  product_id integer,
  quantity integer NOT NULL,
  discount decimal(5,2),
  CONSTRAINT order_item_pk PRIMARY KEY (order_id, line_no),
  CONSTRAINT order_item_order_fk FOREIGN KEY (order_id) REFERENCES shop.orders
    ON DELETE CASCADE,
  CONSTRAINT order_item_product_fk FOREIGN KEY (product_id) REFERENCES shop.product
    ON DELETE SET NULL);
CREATE INDEX order_item_a_ix ON shop.order_item (order_id, product_id, quantity);
CREATE INDEX order_item_b_ix ON shop.order_item (product_id DESC, quantity, discount);
CREATE TABLE shop.shipment (
  shipment_id integer NOT NULL PRIMARY KEY,
  order_id integer NOT NULL,
  line_no smallint NOT NULL,
  CONSTRAINT shipment_item_fk FOREIGN KEY (order_id, line_no) REFERENCES shop.order_item
    ON DELETE RESTRICT);
CREATE VIEW shop.big_orders AS SELECT * FROM shop.orders WHERE total > 1000;
RESET ROLE;

SET ROLE hr_owner;
CREATE TABLE hr.department (
  dept_id integer NOT NULL,
  name varchar(30) NOT NULL,
  CONSTRAINT department_pk PRIMARY KEY (dept_id));
CREATE TABLE hr.employee (
  emp_id integer NOT NULL,
  dept_id integer,
  manager_id integer,
  CONSTRAINT employee_pk PRIMARY KEY (emp_id),
  CONSTRAINT employee_dept_fk FOREIGN KEY (dept_id) REFERENCES hr.department ON DELETE SET NULL,
  CONSTRAINT employee_manager_fk FOREIGN KEY (manager_id) REFERENCES hr.employee);
-- The same table name as in the other owner's schema.
CREATE TABLE hr.customer (
  id integer NOT NULL,
  CONSTRAINT hr_customer_pk PRIMARY KEY (id));
RESET ROLE;
GRANT USAGE ON SCHEMA shop, hr TO shop_owner, hr_owner;
GRANT SELECT ON ALL TABLES IN SCHEMA shop, hr TO shop_owner, hr_owner;
